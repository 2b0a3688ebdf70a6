// Unsigned decimal whole numbers as the programs read them from command lines and key scripts.
#pragma once
#include <cstdint>
#include <string_view>

// Reads `text` as a decimal whole number from 0 to `maximum` and returns true with it in `value`.
// The text is one or more digits '0'..'9' and nothing else: no sign, no blank, no base prefix; leading
// zeros count for nothing. Empty text, any other byte, or a number above `maximum` gives false and
// leaves `value` as it was. Every step is checked against `maximum` before it is taken, so no text,
// however long, can wrap the arithmetic.
inline bool parseDecimal(std::string_view text, uint64_t maximum, uint64_t& value) {
    if (text.empty()) return false;
    uint64_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = uint64_t(c - '0');
        if (digit > maximum || number > (maximum - digit) / 10) return false;
        number = number * 10 + digit;
    }
    value = number;
    return true;
}
