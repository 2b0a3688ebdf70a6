// The key table: which Windows virtual-key code sets and clears which InputWord bits. Every backend
// translates its native key events to these codes and hands them to the show's step, so all
// backends give the same InputWord for the same keys.
#pragma once
#include <cstdint>

// InputWord bits. Each of the pairs Left/Right, Up/Down, A/D and W/S has a held bit per key and a
// "first key wins" bit; of two held keys the one pressed last acts.
constexpr uint32_t KeyLeftHeld = 0x1, KeyRightHeld = 0x2, KeyLeftWins = 0x4;
constexpr uint32_t KeyUpHeld = 0x8, KeyDownHeld = 0x10, KeyUpWins = 0x20;
constexpr uint32_t KeySpaceHeld = 0x40, KeyQHeld = 0x80;
constexpr uint32_t KeyAHeld = 0x100, KeyDHeld = 0x200, KeyAWins = 0x400;
constexpr uint32_t KeyWHeld = 0x800, KeySHeld = 0x1000, KeyWWins = 0x2000;
constexpr uint32_t KeyZPressed = 0x4000;
constexpr uint32_t KeyEscPressed = 0x80000000u;

// Virtual-key codes of the keys the presentation knows.
constexpr uint32_t VkEscape = 0x1B, VkSpace = 0x20, VkLeft = 0x25, VkUp = 0x26, VkRight = 0x27, VkDown = 0x28,
                   VkA = 0x41, VkD = 0x44, VkQ = 0x51, VkS = 0x53, VkW = 0x57, VkZ = 0x5A;

// The InputWord after one key-down (down = true) or key-up of the given virtual key.
// Keys not in the table leave the word unchanged.
uint32_t applyKey(uint32_t word, uint32_t virtualKey, bool down);

// One key event as a backend's pump delivers it: the virtual-key code, down (auto-repeat included)
// or up.
struct KeyChange {
    uint32_t virtualKey;
    bool down;
};

// The wins rule of one key pair: 1 if the first key (Left, Up, A, W) acts, 2 if the second
// (Right, Down, D, S) acts, 0 if neither.
int32_t pairWinner(uint32_t word, uint32_t firstHeld, uint32_t secondHeld, uint32_t firstWins);
