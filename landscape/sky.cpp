// The sky's layers, one column at a time, bottom to top, into the column's painted rows; they go into
// the picture as they are, without the terrain's averaging with the left neighbour.
#include "landscape/sky.h"

#include "fixmath/cpu_dispatch.h"
#include "fixmath/fixed_point.h"
#include "fixmath/noise.h"
#include "fixmath/trig.h"
#include "landscape/landscape_scene.h"

using namespace columns;

namespace {

// The layers' last rows at camera height 0; each moves down by g rows while the camera is in the air.
constexpr int32_t FarSeaGlitterRow = 206;  // + 1 in every other band of 128 panorama columns
constexpr int32_t HorizonBandRow = 209;    // the horizon's, + 1 where BasePermutation says; the low sky's
constexpr int32_t FarRangeRow = 160;       // the far mountains' before their noise and swell
constexpr int32_t NearRangeRow = 180;      // the near mountains' before their noise and swell
constexpr int32_t SkyGradientRow = 350;

// Wrapping arithmetic for the animation terms, which grow with the frame count.
inline int32_t wrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t wrapMul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

struct Colour {
    int32_t blue, green, red;  // stored as their low 8 bits
};

inline uint32_t pack(const Colour& c) { return packColour(c.blue, c.green, c.red); }

// A column of the sky being painted: top is the highest row painted so far.
struct SkyColumn {
    uint32_t* rows;  // the column's painted rows
    int32_t top;

    // Paints rows top+1..last with colourOf(y, i), i counting from 0 at top+1, and moves top up to last.
    template <typename ColourOf>
    void layer(int32_t last, ColourOf colourOf) {
        if (last > LastRow) last = LastRow;
        if (last <= top) return;
        for (int32_t y = top + 1, i = 0; y <= last; ++y, ++i) rows[y] = pack(colourOf(y, i));
        top = last;
    }
    // The rows layer(last, ...) would paint.
    int32_t rowsUpTo(int32_t last) const {
        if (last > LastRow) last = LastRow;
        return last > top ? last - top : 0;
    }
};

int32_t noiseTop(const PermutationTable& t, int32_t x, int32_t y, int32_t shift) {
    return absInt(noise2(t, x, y, 255, 255) >> shift);
}

[[gnu::always_inline]] inline void paintSkyLayers(const LandscapeScene& s, const SkyRows& rows,
                                                  uint32_t* painted, int32_t column, int32_t k, int32_t g,
                                                  int32_t top) {
    const int32_t f = s.frameCount, h = s.heading;
    const int32_t pos = (k - (h >> 1) - 2 * h + PanoramaColumns) % PanoramaColumns;
    const int32_t w = sin1024((pos >> 2) - 64) >> 9;
    const PermutationTable& land = s.landTable;
    const int32_t t1 = FarRangeRow - g + w + noiseTop(land, 8 * pos, 128, 9) +
                       noiseTop(land, 4 * pos, 128, 8) + noiseTop(land, 2 * pos, 128, 7);
    const int32_t t2 = NearRangeRow - g + w + noiseTop(land, 2 * pos, 394, 6) +
                       noiseTop(land, 4 * pos, 394, 7) + noiseTop(land, pos, 394, 5);
    const int32_t mountainNoiseX = wrapMul(2, wrapAdd(pos, wrapMul(4, f)));
    const auto& bp = BasePermutation;
    SkyColumn sky{painted, top};
    // The mountains' fade weights from the row above top on (none left when top is at the top).
    auto mountainFades = [&]() { return rows.mountainFade + min(sky.top + 1, LastRow + 1); };
    // Per-row noise of the mountains and clouds, a column of the wave table at a time.
    int32_t noise[LastRow + 1];

    sky.layer(FarSeaGlitterRow - g + ((pos >> 7) & 1), [&](int32_t y, int32_t) {
        const int32_t v = bp[(f ^ (column >> 1) ^ (y - 1)) & 255] >> 5;
        return Colour{255, v + 135, v + 115};
    });
    const int32_t horizon = HorizonBandRow - g + (bp[(pos >> 4) & 255] & 1);
    sky.layer((horizon < t1 ? horizon : t1) - 1, [](int32_t, int32_t) { return Colour{190, 150, 145}; });
    noise2Column(s.waveTable, mountainNoiseX, 4 * (g + sky.top + 1), 4, sky.rowsUpTo(t1 - 1), 7, 7, noise,
                 mountainFades());
    sky.layer(t1 - 1, [&](int32_t y, int32_t i) {
        const int32_t q = g + y;
        int32_t a = (bp[((((q & 1) + pos) >> 1) & 255) ^ bp[q & 255]] >> 3) - 2 * q + 638;
        const int32_t b = bp[((((a >> 3) ^ pos) >> 1) & 255) ^ bp[(q >> 1) & 255]];
        const int32_t d = ((a >> 2) + 2 * b) & 48;
        a = a - d - (d >> 1);
        const int32_t n = (noise[i] >> 5) + 200;
        const int32_t red = ((130 - (q >> 4)) * (639 - 2 * q)) >> 8;
        const int32_t green = ((((2 * q - 384) * n * a) >> 8) + (160 - (q >> 4)) * (639 - 2 * q)) >> 8;
        return Colour{(162945 - 510 * q) >> 8, green, red};
    });
    noise2Column(s.waveTable, mountainNoiseX, 4 * (g + sky.top + 1), 4, sky.rowsUpTo(t2 - 1), 7, 7, noise,
                 mountainFades());
    sky.layer(t2 - 1, [&](int32_t y, int32_t i) {
        const int32_t q = g + y, r = 447 - q;
        if (1567 - ((r - 139) >> 4) <= pos && pos <= 1570) {
            // The waterfall: its pattern moves one row every two frames.
            const int32_t a = (bp[bp[wrapAdd(f >> 1, q) & 255] ^ (pos & 255)] >> 4) - (q >> 1) + 260;
            return Colour{160, a, a};
        }
        const int32_t a = (bp[bp[q & 255] ^ (pos & 255)] >> 3) - q + 378;
        const int32_t n = (noise[i] >> 5) + 200;
        const int32_t red = ((130 - (q >> 4)) * r) >> 8;
        const int32_t green = ((((q - 192) * n * a) >> 8) + (160 - (q >> 4)) * r) >> 8;
        return Colour{(255 * r) >> 8, green, red};
    });
    sky.layer(HorizonBandRow - g, [&](int32_t y, int32_t) {
        const int32_t v = bp[(f ^ (y + 1) ^ column) & 255] >> 6;
        return Colour{255, v + 133, v + 113};
    });
    sky.layer(SkyGradientRow - g, [&](int32_t y, int32_t) {
        return Colour{255, rows.gradientGreen[y], rows.gradientRed[y]};
    });
    // The clouds' ripple noise: in a column a = cx is fixed and b = z = 2 (q + 1) steps by 2 a row, so
    // its noise2 term comes a column at a time and its first sine is the column's.
    const int32_t cloudX = wrapMul(2, wrapAdd(wrapAdd(f, k), wrapMul(-2, h))) & 2046;
    const uint32_t uf = uint32_t(f);
    const int32_t across = Sines.over128[(8u * uint32_t(cloudX) + 32u * uf) & 1023u];
    // The clouds, then the top clouds while the camera is in the air, up to row 478.
    // The values first, in loops the compiler can vectorise, then the pixels a row apart.
    const int32_t first = sky.top + 1, count = LastRow + 1 - first;
    if (count <= 0) return;
    noise2Column(s.waveTable, int32_t(uint32_t(cloudX) + 4u * uf), 2 * (g + first + 1), 2, count, 7, 255,
                 noise, rows.cloudFade + first);
    const int16_t* along = rows.cloudAlong + first;
    const int16_t* base = rows.cloudBase + first;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t n = magnitude(noise[i]) + ((across * along[i]) >> 10);
        noise[i] = clamp((n >> 6) + base[i], 138, 255);
    }
    uint32_t* out = painted + first;
    for (int32_t i = 0; i < count; ++i) out[i] = packColour(255, noise[i], noise[i] - 31);
}

// On x86-64 processors with AVX2 the sky's row loops run in eight lanes where they vectorise: the
// same code, compiled for them.
#if VORTANE_AVX2
VORTANE_TARGET_AVX2 void wideSky(const LandscapeScene& s, const SkyRows& rows, uint32_t* painted,
                                 int32_t column, int32_t k, int32_t g, int32_t top) {
    paintSkyLayers(s, rows, painted, column, k, g, top);
}
#endif

}  // namespace

void makeSkyRows(SkyRows& rows, int32_t f, int32_t g) {
    const uint32_t uf = uint32_t(f);
    for (int32_t y = 0; y <= LastRow; ++y) {
        const int32_t j = (g + y + 1) >> 4, z = 2 * (g + y + 1);
        rows.gradientGreen[y] = uint8_t(160 - j);
        rows.gradientRed[y] = uint8_t(130 - j);
        rows.cloudAlong[y] = Sines.over256[(8u * uint32_t(z) - 32u * uf) & 1023u];
        rows.cloudBase[y] = int16_t(y <= LastRow - g ? (FadeTable[uint32_t(z + 64) & 255u] >> 2) + 106 : 170);
        rows.mountainFade[y] = FadeTable[(4u * uint32_t(g + y)) & 255u];
        rows.cloudFade[y] = FadeTable[uint32_t(z) & 255u];
    }
}

void paintSky(const LandscapeScene& s, const SkyRows& rows, uint32_t* painted, int32_t column, int32_t k,
              int32_t g, int32_t top) {
#if VORTANE_AVX2
    if (avx2PathsOn()) return wideSky(s, rows, painted, column, k, g, top);
#endif
    paintSkyLayers(s, rows, painted, column, k, g, top);
}
