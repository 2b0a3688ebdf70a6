// The fade table, the per-frame stir of a gradient table, ripple noise and the blue noise picture.
#include "fixmath/noise.h"

#include <cstddef>

#include "fixmath/cpu_dispatch.h"
#include "fixmath/random.h"
#include "fixmath/trig.h"
#include "shell/bands.h"

namespace {

// 256 (6t^5 - 15t^4 + 10t^3) with t = i / 256 is exactly fadeNumerator(i) / 2^32. The numerator is
// positive for every i (6i^2 - 3840i + 655360 has no real root) and below 2^40 (checked below), so
// the shift is the floor and every entry fits a byte.
constexpr uint64_t fadeNumerator(uint64_t i) {
    const uint64_t cube = i * i * i;
    return cube * (6 * i * i + 655360) - cube * 3840 * i;
}

consteval bool fadeNumeratorsFit() {
    for (uint64_t i = 0; i < 256; ++i)
        if (fadeNumerator(i) >= (uint64_t(1) << 40)) return false;
    return true;
}
static_assert(fadeNumeratorsFit());

consteval std::array<uint8_t, 256> makeFadeTable() {
    std::array<uint8_t, 256> table = {};
    for (uint64_t i = 0; i < 256; ++i) table[i] = uint8_t(fadeNumerator(i) >> 32);
    return table;
}

}  // namespace

constexpr std::array<uint8_t, 256> FadeTable = makeFadeTable();

namespace {

consteval bool fadeEndsAreFlat() {
    for (size_t i = 0; i <= 19; ++i)
        if (FadeTable[i] != 0) return false;
    for (size_t i = 237; i <= 255; ++i)
        if (FadeTable[i] != 255) return false;
    return FadeTable[20] == 1 && FadeTable[236] == 254 && FadeTable[128] == 128;
}
static_assert(fadeEndsAreFlat());

// The picture samples every 8th position of a cell: pixel k of a 32-pixel cell sits at 8k, in x and y.
consteval std::array<int32_t, 32> makeCellFade() {
    std::array<int32_t, 32> weights = {};
    for (size_t k = 0; k < 32; ++k) weights[k] = FadeTable[8 * k];
    return weights;
}
constexpr std::array<int32_t, 32> CellFade = makeCellFade();

}  // namespace

void stirPermutation(PermutationTable& table, RandomState& random) {
    // Each magnitude takes one random step in its direction; the direction turns at 0 and 7, so the
    // magnitude stays within 0..7 and bits 3-6 are never touched.
    for (uint8_t& g : table.entries) {
        const uint32_t magnitude = g & 7u;
        if (magnitude == 7u) {
            g = uint8_t(g & 0x7Fu);
        } else if (magnitude == 0u) {
            g = uint8_t(g | 0x80u);
        }
        const uint8_t step = randomBit(random);
        g = (g & 0x80u) ? uint8_t(g + step) : uint8_t(g - step);
    }
    // Gradients at magnitude 0 contribute nothing, so they may trade places unseen: each one swaps with
    // the previous one, which rotates their bytes one place toward lower indices.
    int32_t previous = -1;
    for (int32_t i = 0; i < 256; ++i) {
        if ((table.entries[i] & 7u) != 0u) continue;
        if (previous >= 0) {
            const uint8_t held = table.entries[previous];
            table.entries[previous] = table.entries[i];
            table.entries[i] = held;
        }
        previous = i;
    }
}

int32_t rippleNoise(const PermutationTable& table, int32_t a, int32_t b, int32_t t) {
    // The frame counter t grows without bound: the sums wrap at 32 bits.
    const uint32_t ua = uint32_t(a), ub = uint32_t(b), ut = uint32_t(t);
    const int32_t drift = absInt(noise2(table, int32_t(ua + 4u * ut), b, 7, 255));
    const int32_t across = sin1024(int32_t(8u * ua + 32u * ut)) >> 7;  // -512..512
    const int32_t along = sin1024(int32_t(8u * ub - 32u * ut)) >> 8;   // -256..256
    return drift + ((across * along) >> 10);
}

namespace {

// A band of the noise picture: whole rows of 32-pixel blocks, which read nothing but the table.
struct NoisePicture {
    uint8_t* buffer;
    const PermutationTable& table;
    int32_t width, height;
};

void noiseBlockRows(void* context, int32_t band, int32_t bands) {
    const NoisePicture& picture = *static_cast<const NoisePicture*>(context);
    uint8_t* const buffer = picture.buffer;
    const PermutationTable& table = picture.table;
    // noise2 at (8j, 8i) with mask 255, one 32 x 32 block of pixels (one lattice cell) at a time: in a
    // block the four corner gradients are fixed. lerp256(a, b, w) is (256a + (b - a)w) >> 8, and a
    // gradient is linear in its offsets, so the numerators of the bottom and top interpolations are
    // linear in the row: they are set up once per column and then stepped row by row, which leaves one
    // product per pixel. The values are exactly noise2's.
    const size_t rowBytes = size_t(picture.width) * 3;
    const uint32_t w = uint32_t(picture.width), h = uint32_t(picture.height);
    const uint32_t blocks = (h + 31u) / 32u;
    const uint32_t firstBlock = uint32_t(bandStart(int32_t(blocks), band, bands)),
                   endBlock = uint32_t(bandStart(int32_t(blocks), band + 1, bands));
    for (uint32_t i0 = 32u * firstBlock; i0 < 32u * endBlock; i0 += 32) {
        // cellGradients written out, the row hashes once for a row of blocks: called, it leads the
        // compiler to other register choices in these loops, which draw the picture a few percent slower.
        // Bits 8-15 of 8i are bits 5-12 of i, even where 8i would wrap.
        const uint32_t cellY = (i0 >> 5) & 255u;
        const uint32_t p0 = BasePermutation[cellY];
        const uint32_t p1 = BasePermutation[(cellY + 1u) & 255u];
        const uint32_t rows = h - i0 < 32u ? h - i0 : 32u;
        for (uint32_t j0 = 0; j0 < w; j0 += 32) {
            const uint32_t ix0 = (j0 >> 5) & 255u;
            const uint32_t ix1 = (ix0 + 1u) & 255u;
            const uint32_t g00 = table.entries[ix0 ^ p0], g10 = table.entries[ix1 ^ p0];
            const uint32_t g01 = table.entries[ix0 ^ p1], g11 = table.entries[ix1 ^ p1];
            // Per column k: numerators at the block's first row (fy = 0) and their step per row (fy += 8).
            int32_t bottom[32], bottomStep[32], top[32], topStep[32];
            for (int32_t k = 0; k < 32; ++k) {
                const int32_t fx = 8 * k, weight = CellFade[size_t(k)];
                const int32_t a0 = gradient2(g00, fx, 0), b0 = gradient2(g10, fx - 256, 0);
                const int32_t a1 = gradient2(g01, fx, -256), b1 = gradient2(g11, fx - 256, -256);
                bottom[k] = 256 * a0 + (b0 - a0) * weight;
                top[k] = 256 * a1 + (b1 - a1) * weight;
                const int32_t da0 = gradient2(g00, 0, 8), db0 = gradient2(g10, 0, 8);
                const int32_t da1 = gradient2(g01, 0, 8), db1 = gradient2(g11, 0, 8);
                bottomStep[k] = 256 * da0 + (db0 - da0) * weight;
                topStep[k] = 256 * da1 + (db1 - da1) * weight;
            }
            const uint32_t count = w - j0 < 32u ? w - j0 : 32u;
            uint8_t* pixel = buffer + size_t(i0) * rowBytes + size_t(j0) * 3;
            for (uint32_t r = 0; r < rows; ++r, pixel += rowBytes) {
                const int32_t weightY = CellFade[r];
                uint8_t blue[32];
                for (int32_t k = 0; k < 32; ++k) {
                    const int32_t n = lerp256(bottom[k] >> 8, top[k] >> 8, weightY);
                    blue[k] = uint8_t((n >> 6) + 128);
                    bottom[k] += bottomStep[k];
                    top[k] += topStep[k];
                }
                for (uint32_t k = 0; k < count; ++k) {
                    pixel[3 * k] = blue[k];
                    pixel[3 * k + 1] = 0;
                    pixel[3 * k + 2] = 0;
                }
            }
        }
    }
}

}  // namespace

void drawNoisePicture(uint8_t* buffer, const PermutationTable& table, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return;
    NoisePicture picture{buffer, table, width, height};
    runBands(noiseBlockRows, &picture);
}

NoiseColumn::NoiseColumn(const PermutationTable& t, int32_t x, int32_t y0, int32_t step, int32_t maskXIn,
                         int32_t maskYIn)
    : table(t),
      cellX(uint32_t(x >> 8)),
      maskX(uint32_t(maskXIn)),
      cellBase(uint32_t(y0) - 256u),
      maskY(uint32_t(maskYIn)),
      fx(x & 255),
      weightX(FadeTable[uint32_t(x & 255)]),
      dy(step),
      fy(256),
      bottom(0),
      top(0),
      bottomStep(0),
      topStep(0) {}

void NoiseColumn::enterCell() {
    // As in drawNoisePicture: x is fixed, so within one cell in y the numerators of the bottom and
    // top interpolations, (256a + (b - a)w), are linear in fy and step by a constant. Only bits 0-15
    // of y are read (the cell's bits 8-15 under a mask of at most 255), so y can wrap in uint32_t.
    const uint32_t y = cellBase + uint32_t(fy);
    cellBase = y & ~255u;
    const auto [g00, g10, g01, g11] = cellGradients(table, cellX, y >> 8, maskX, maskY);
    fy = int32_t(y & 255u);
    const int32_t a0 = gradient2(g00, fx, fy), b0 = gradient2(g10, fx - 256, fy);
    const int32_t a1 = gradient2(g01, fx, fy - 256), b1 = gradient2(g11, fx - 256, fy - 256);
    bottom = 256 * a0 + (b0 - a0) * weightX;
    top = 256 * a1 + (b1 - a1) * weightX;
    const int32_t da0 = gradient2(g00, 0, dy), db0 = gradient2(g10, 0, dy);
    const int32_t da1 = gradient2(g01, 0, dy), db1 = gradient2(g11, 0, dy);
    bottomStep = 256 * da0 + (db0 - da0) * weightX;
    topStep = 256 * da1 + (db1 - da1) * weightX;
}

namespace {

[[gnu::always_inline]] inline void fillColumn(const PermutationTable& table, int32_t x, int32_t y, int32_t dy,
                                              int32_t count, int32_t maskX, int32_t maskY, int32_t* out,
                                              const int32_t* fades) {
    NoiseColumn column(table, x, y, dy, maskX, maskY);
    for (int32_t i = 0; i < count;) i += column.fill(out + i, count - i, fades ? fades + i : nullptr);
}

// On x86-64 processors with AVX2 the fill loop runs in eight lanes, not four: the same code, compiled
// for them.
#if VORTANE_AVX2
VORTANE_TARGET_AVX2 void fillColumnWide(const PermutationTable& table, int32_t x, int32_t y, int32_t dy,
                                        int32_t count, int32_t maskX, int32_t maskY, int32_t* out,
                                        const int32_t* fades) {
    fillColumn(table, x, y, dy, count, maskX, maskY, out, fades);
}
#endif

}  // namespace

void noise2Column(const PermutationTable& table, int32_t x, int32_t y, int32_t dy, int32_t count,
                  int32_t maskX, int32_t maskY, int32_t* out, const int32_t* fades) {
#if VORTANE_AVX2
    if (avx2PathsOn()) return fillColumnWide(table, x, y, dy, count, maskX, maskY, out, fades);
#endif
    fillColumn(table, x, y, dy, count, maskX, maskY, out, fades);
}
