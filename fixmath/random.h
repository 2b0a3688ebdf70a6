// The table-driven random generator: bytes 0..255 and bits 0..1 of one stream per show.
#pragma once
#include <cstdint>

// Call counter (wraps at 2^32) and the last byte produced; both 0 at a show's start, never reset.
// Every draw depends on all earlier ones, whoever made them.
struct RandomState {
    uint32_t counter;
    uint8_t last;
};

// Next byte of the stream.
uint8_t randomByte(RandomState& r);
// Advances the same stream as randomByte and returns the low bit of its byte.
uint8_t randomBit(RandomState& r);
