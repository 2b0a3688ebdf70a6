// The decimal whole-number reader every command line and key script goes through: what it takes, what
// it refuses, and the bounds at their edges.
#include "shell/decimal_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(DecimalNumber, TakesDigitsUpToTheBoundAndRefusesTheRest) {
    constexpr uint64_t Untouched = 0x5A5A5A5A5A5A5A5Aull;  // what a refused text must leave in value
    struct Case {
        std::string text;
        uint64_t maximum;
        bool ok;
        uint64_t value;  // when ok
    };
    const Case cases[] = {
        {"0", 0, true, 0},
        {"1", 0, false, 0},
        {"7", 5, false, 0},  // one digit, already past a bound under 9
        {"5", 5, true, 5},
        {"16", 16, true, 16},
        {"17", 16, false, 0},
        {"160", 16, false, 0},
        {"007", 16, true, 7},
        {"0000000000000000000000000042", UINT64_MAX, true, 42},  // leading zeros, past twenty digits
        {"4294967295", UINT32_MAX, true, UINT32_MAX},
        {"4294967296", UINT32_MAX, false, 0},
        {"18446744073709551615", UINT64_MAX, true, UINT64_MAX},
        {"18446744073709551616", UINT64_MAX, false, 0},   // 2^64: wraps to 0 without the check
        {"99999999999999999999", UINT64_MAX, false, 0},   // twenty digits, wraps to a smaller number
        {"184467440737095516150", UINT64_MAX, false, 0},  // twenty-one digits
        {"", UINT64_MAX, false, 0},
        {"+5", UINT64_MAX, false, 0},
        {"-5", UINT64_MAX, false, 0},
        {"-0", UINT64_MAX, false, 0},
        {" 5", UINT64_MAX, false, 0},
        {"5 ", UINT64_MAX, false, 0},
        {"5\t", UINT64_MAX, false, 0},
        {"1 2", UINT64_MAX, false, 0},
        {"1.5", UINT64_MAX, false, 0},
        {"1e3", UINT64_MAX, false, 0},
        {"0x10", UINT64_MAX, false, 0},
        {"/", UINT64_MAX, false, 0},  // the bytes on either side of the digits
        {":", UINT64_MAX, false, 0},
        {std::string("12\0", 3), UINT64_MAX, false, 0},
        {"\xD9\xA1", UINT64_MAX, false, 0},  // a digit of another script
    };
    for (const Case& c : cases) {
        uint64_t value = Untouched;
        const bool ok = parseDecimal(c.text, c.maximum, value);
        EXPECT_EQ(ok, c.ok) << '"' << c.text << "\" up to " << c.maximum;
        EXPECT_EQ(value, c.ok ? c.value : Untouched) << '"' << c.text << "\" up to " << c.maximum;
    }
}

}  // namespace
