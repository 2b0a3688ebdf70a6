// The three-state cyclic cellular automaton of the closing dissolve, kept inside a picture buffer:
// one cell a pixel, the state in byte `phase`, the next state into byte 1 - phase, a display value
// of the current state (0, 128, 255) into the red byte.
#pragma once
#include <cstdint>

// One generation over w x h cells (rows of w * 3 bytes), both axes wrapping, eight neighbours: a
// cell in state s becomes (s + 1) mod 3 when at least three neighbours hold that state. phase is
// 0 or 1 (only its low bit is used) and must alternate between generations.
void automatonStep(uint8_t* picture, int32_t w, int32_t h, int32_t phase);
