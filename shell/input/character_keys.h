// Letters and digits as virtual keys: what every backend hands the key table for the key that
// types a character, so that a letter follows the keyboard layout everywhere.
#pragma once
#include <cstdint>

#include "shell/keys.h"

namespace input {

// Windows gives a letter or digit key the code of its upper-case character.
static_assert(VkA == 'A' && VkD == 'D' && VkQ == 'Q' && VkS == 'S' && VkW == 'W' && VkZ == 'Z');

// The virtual-key code of the key that types `character` (a letter of either case, or a digit),
// or 0 for any other character.
constexpr uint32_t characterKey(uint32_t character) {
    if (character >= 'a' && character <= 'z') return character - 'a' + 'A';
    if ((character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9')) return character;
    return 0;
}

}  // namespace input
