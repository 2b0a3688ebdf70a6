// Pixels read and written as words. The frame buffer holds blue, green, red from the lowest address
// on every processor, so a word holding a pixel is little-endian: blue | green << 8 | red << 16.
// On a little-endian processor these are plain loads and stores; a big-endian one swaps the bytes
// (one byte-reversing load or store there).
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

inline uint32_t loadLittle32(const uint8_t* at) {
    uint32_t word;
    std::memcpy(&word, at, 4);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
    return word;
}

inline void storeLittle16(uint8_t* at, uint32_t value) {
    uint16_t half = uint16_t(value);
    if constexpr (std::endian::native == std::endian::big) half = __builtin_bswap16(half);
    std::memcpy(at, &half, 2);
}
