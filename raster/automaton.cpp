// One generation of the cyclic automaton: neighbour counts over wrapped rows and columns.
#include "raster/automaton.h"

#include <array>
#include <cstddef>

namespace {

// The state that can take a cell over, and the cell's red display value. Only 0..2 occur; any
// other byte s can be taken over by (s + 1) mod 3 and is shown at full brightness.
constexpr std::array<uint8_t, 256> makeSuccessor() {
    std::array<uint8_t, 256> t = {};
    for (int32_t s = 0; s < 256; ++s) t[size_t(s)] = uint8_t((s + 1) % 3);
    return t;
}
constexpr std::array<uint8_t, 256> makeDisplay() {
    std::array<uint8_t, 256> t = {};
    for (int32_t s = 0; s < 256; ++s) t[size_t(s)] = s == 0 ? 0 : s == 1 ? 128 : 255;
    return t;
}
constexpr std::array<uint8_t, 256> Successor = makeSuccessor();
constexpr std::array<uint8_t, 256> Display = makeDisplay();

// Steps the cell whose state is mid[at]; below/mid/above point at the state bytes of the three
// rows, left/at/right are byte offsets of the three columns, cell points at the cell's first byte.
inline void stepCell(const uint8_t* below, const uint8_t* mid, const uint8_t* above, size_t left, size_t at,
                     size_t right, uint8_t* cell, size_t next) {
    const uint8_t s = mid[at], t = Successor[s];
    const int32_t count = (below[left] == t) + (below[at] == t) + (below[right] == t) + (mid[left] == t) +
                          (mid[right] == t) + (above[left] == t) + (above[at] == t) + (above[right] == t);
    cell[next] = count >= 3 ? t : s;
    cell[2] = Display[s];
}

}  // namespace

void automatonStep(uint8_t* picture, int32_t w, int32_t h, int32_t phase) {
    if (w <= 0 || h <= 0) return;
    const size_t rowBytes = size_t(w) * 3, lastColumn = rowBytes - 3;
    const size_t current = size_t(phase & 1), next = 1 - current;
    for (int32_t r = 0; r < h; ++r) {
        const int32_t down = r == 0 ? h - 1 : r - 1, up = r == h - 1 ? 0 : r + 1;
        uint8_t* row = picture + size_t(r) * rowBytes;
        const uint8_t* mid = row + current;
        const uint8_t* below = picture + size_t(down) * rowBytes + current;
        const uint8_t* above = picture + size_t(up) * rowBytes + current;
        // Column 0 and the last column wrap; the ones between have both neighbours in the row.
        stepCell(below, mid, above, lastColumn, 0, w == 1 ? 0 : 3, row, next);
        for (size_t at = 3; at < lastColumn; at += 3)
            stepCell(below, mid, above, at - 3, at, at + 3, row + at, next);
        if (w > 1) stepCell(below, mid, above, lastColumn - 3, lastColumn, 0, row + lastColumn, next);
    }
}
