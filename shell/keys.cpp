// The key table of the presentation window, shared by every backend.
#include "shell/keys.h"

namespace {

struct KeyRow {
    uint32_t virtualKey;
    uint32_t downClear, downSet;  // applied on key-down: clear first, then set
    uint32_t upClear, upSet;      // applied on key-up
};

// The second key of a pair hands the win back to the first one on release, so releasing it also
// sets a bit: a non-zero InputWord need not mean a key was pressed. Esc has no key-up handling.
constexpr KeyRow KeyTable[] = {
    {VkEscape, 0, KeyEscPressed, 0, 0},
    {VkSpace, 0, KeySpaceHeld, KeySpaceHeld, 0},
    {VkLeft, 0, KeyLeftHeld | KeyLeftWins, KeyLeftHeld | KeyLeftWins, 0},
    {VkUp, 0, KeyUpHeld | KeyUpWins, KeyUpHeld | KeyUpWins, 0},
    {VkRight, KeyLeftWins, KeyRightHeld, KeyRightHeld, KeyLeftWins},
    {VkDown, KeyUpWins, KeyDownHeld, KeyDownHeld, KeyUpWins},
    {VkA, 0, KeyAHeld | KeyAWins, KeyAHeld | KeyAWins, 0},
    {VkD, KeyAWins, KeyDHeld, KeyDHeld, KeyAWins},
    {VkQ, 0, KeyQHeld, KeyQHeld, 0},
    {VkS, KeyWWins, KeySHeld, KeySHeld, KeyWWins},
    {VkW, 0, KeyWHeld | KeyWWins, KeyWHeld | KeyWWins, 0},
    {VkZ, 0, KeyZPressed, KeyZPressed, 0},
};

}  // namespace

uint32_t applyKey(uint32_t word, uint32_t virtualKey, bool down) {
    for (const KeyRow& row : KeyTable) {
        if (row.virtualKey != virtualKey) continue;
        if (down) return (word & ~row.downClear) | row.downSet;
        return (word & ~row.upClear) | row.upSet;
    }
    return word;
}

int32_t pairWinner(uint32_t word, uint32_t firstHeld, uint32_t secondHeld, uint32_t firstWins) {
    if (word & firstWins) return (word & firstHeld) ? 1 : 0;
    return (word & secondHeld) ? 2 : 0;
}
