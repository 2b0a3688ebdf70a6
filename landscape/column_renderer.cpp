// The column renderer. Each column is a single ray that walks away from the viewer in growing
// steps and paints upward whatever rises above what it has painted so far; the sky fills the rest.
#include "landscape/column_renderer.h"

#include "fixmath/fixed_point.h"
#include "fixmath/noise.h"
#include "fixmath/trig.h"
#include "shell/screen.h"

namespace {

constexpr int32_t FirstRow = 1, LastRow = 478;  // rows 0 and 479 are never painted here

// Carries from the last sample of one column to the first of the next, across view passes.
bool previousSampleIsland;

struct Stage {
    int32_t limitIncrease, slopeShift;
    bool halve;  // the last stage halves the step instead of doubling it
};
constexpr Stage Stages[8] = {{0, 0, false},     {20480, 1, false}, {65536, 2, false}, {65536, 3, false},
                             {65536, 4, false}, {65536, 5, false}, {94208, 6, false}, {98304, 5, true}};

// Wrapping arithmetic for the animation terms, which grow with the frame count.
inline int32_t wrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t wrapMul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

struct Sample {
    int32_t height;
    bool island;
};

Sample terrainHeight(const LandscapeScene& s, int32_t x, int32_t y, int32_t u) {
    const int32_t f = s.frameCount;
    // Far from the origin the sum of squares wraps, and the test holds in bands far out at sea.
    const uint32_t ax = uint32_t(x >> 5), ay = uint32_t(y >> 5);
    const bool island = int32_t(ax * ax + ay * ay) < 33554432;
    if (island) {
        const int32_t relief = 4 * noise2(s.landTable, x >> 11, y >> 11, 255, 255) +
                               noise2(s.landTable, x >> 9, y >> 9, 255, 255) - 19456;
        return {relief * 1024 - u, true};
    }
    const int32_t waves = (sin1024(y >> 5) >> 8) * (sin1024(wrapAdd(x >> 6, wrapMul(-64, f))) >> 7);
    const int32_t ridges = absInt(noise2(s.waveTable, wrapAdd(x >> 8, wrapMul(-8, f)), y >> 8, 255, 255));
    return {waves - 1024 * ridges + 16 * sin1024(wrapMul(8, f)) - u - 20250624, false};
}

struct Colour {
    int32_t blue, green, red;  // stored as their low 8 bits
};

inline int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

Colour seaColour(int32_t p, int32_t pPrevious, int32_t q, int32_t s, int32_t u) {
    int32_t f = (q >> 12) - ((p + u) >> 16) - 395;
    if (f > 58) f = 58;
    const int32_t e = f + clamp(((p - pPrevious) >> s) >> 9, -8, 8);
    return {e - 67, e + 84, f + 68};
}

Colour sandColour(const LandscapeScene& sc, int32_t x, int32_t y, int32_t p, int32_t pPrevious, int32_t q,
                  int32_t s) {
    int32_t e = (noise2(sc.waveTable, wrapAdd(x >> 10, wrapMul(8, sc.frameCount)), y >> 10, 255, 255) >> 6) +
                (BasePermutation[((y >> 10) & 255) ^ BasePermutation[(x >> 10) & 255]] >> 5) + (q >> 13);
    if (previousSampleIsland) e += ((p - pPrevious) >> s) >> 12;
    return {e + 75, e + 120, e - 116};
}

inline uint8_t* pixelAt(uint8_t* frame, int32_t column, int32_t row) {
    return frame + (size_t(row) * PictureWidth + size_t(column)) * 3;
}

// Terrain pixels are averaged with their left neighbour, which the previous frame painted.
void paintTerrain(uint8_t* frame, int32_t column, int32_t fromRow, int32_t toRow, const Colour& c) {
    for (int32_t row = fromRow; row <= toRow; ++row) {
        uint8_t* px = pixelAt(frame, column, row);
        const uint8_t* left = px - 3;  // column 0: the last pixel of the row below
        px[0] = uint8_t((left[0] + uint8_t(c.blue)) >> 1);
        px[1] = uint8_t((left[1] + uint8_t(c.green)) >> 1);
        px[2] = uint8_t((left[2] + uint8_t(c.red)) >> 1);
    }
}

inline void setPixel(uint8_t* frame, int32_t column, int32_t row, int32_t blue, int32_t green, int32_t red) {
    uint8_t* px = pixelAt(frame, column, row);
    px[0] = uint8_t(blue);
    px[1] = uint8_t(green);
    px[2] = uint8_t(red);
}

int32_t marchTerrain(const LandscapeScene& s, int32_t column, int32_t dx, int32_t dy, const ColumnCamera& cam) {
    const int32_t rx = dx - cam.x, ry = dy - cam.y;
    const uint32_t ex = uint32_t(rx >> 8), ey = uint32_t(ry >> 8);
    int32_t m = isqrt(ex * ex + ey * ey);
    if (m == 0) m = 1;  // the target line lies 163840 march units ahead: never reached
    int32_t kx = rx / m, ky = ry / m, n = 81920 / m;
    int32_t x = dx, y = dy, q = 81920, limit = 81920, pPrevious = 0, top = 0;
    for (const Stage& stage : Stages) {
        limit += stage.limitIncrease;
        const int32_t shift = stage.slopeShift;
        if (stage.halve) {
            kx >>= 1;
            ky >>= 1;
            n >>= 1;
        } else {
            kx *= 2;
            ky *= 2;
            n *= 2;
        }
        do {
            const Sample sample = terrainHeight(s, x, y, cam.u);
            const int32_t r = sample.height / q + 240;
            if (r + 1 > top) {
                const Colour colour = sample.island ? sandColour(s, x, y, sample.height, pPrevious, q, shift)
                                                    : seaColour(sample.height, pPrevious, q, shift, cam.u);
                const int32_t last = r + 1 > LastRow ? LastRow : r + 1;  // never above the picture
                if (last > top) paintTerrain(s.target, column, top + 1, last, colour);
                top = r + 1;
                q += n;
                x += kx;
                y += ky;
            } else {
                // Hidden behind what the column shows already: stride on twice as far.
                q += 2 * n;
                x += 2 * kx;
                y += 2 * ky;
            }
            pPrevious = sample.height;
            previousSampleIsland = sample.island;
        } while (q < limit);
    }
    return top;
}

// Mountain ranges and clouds read the panorama coordinate, 2560 columns per turn.
struct SkyColumn {
    const LandscapeScene& s;
    int32_t column, k, g, pos, top;

    // Paints rows top+1..last with colourOf(y) and moves top up to last.
    template <typename ColourOf>
    void layer(int32_t last, ColourOf colourOf) {
        if (last > LastRow) last = LastRow;
        for (int32_t y = top + 1; y <= last; ++y) {
            const Colour c = colourOf(y);
            setPixel(s.target, column, y, c.blue, c.green, c.red);
        }
        if (last > top) top = last;
    }
};

int32_t noiseTop(const PermutationTable& t, int32_t x, int32_t y, int32_t shift) {
    return absInt(noise2(t, x, y, 255, 255) >> shift);
}

void paintSky(const LandscapeScene& s, int32_t column, int32_t k, int32_t g, int32_t top) {
    const int32_t f = s.frameCount, h = s.heading;
    const int32_t pos = (k - (h >> 1) - 2 * h + 2560) % 2560;
    const int32_t w = sin1024((pos >> 2) - 64) >> 9;
    const PermutationTable& land = s.landTable;
    const int32_t t1 = 160 - g + w + noiseTop(land, 8 * pos, 128, 9) + noiseTop(land, 4 * pos, 128, 8) +
                       noiseTop(land, 2 * pos, 128, 7);
    const int32_t t2 = 180 - g + w + noiseTop(land, 2 * pos, 394, 6) + noiseTop(land, 4 * pos, 394, 7) +
                       noiseTop(land, pos, 394, 5);
    const int32_t mountainNoiseX = wrapMul(2, wrapAdd(pos, wrapMul(4, f)));
    const auto& bp = BasePermutation;
    SkyColumn sky{s, column, k, g, pos, top};

    sky.layer(206 - g + ((pos >> 7) & 1), [&](int32_t y) {
        const int32_t v = bp[(f ^ (column >> 1) ^ (y - 1)) & 255] >> 5;
        return Colour{255, v + 135, v + 115};
    });
    const int32_t horizon = 209 - g + (bp[(pos >> 4) & 255] & 1);
    sky.layer((horizon < t1 ? horizon : t1) - 1, [](int32_t) { return Colour{190, 150, 145}; });
    sky.layer(t1 - 1, [&](int32_t y) {
        const int32_t q = g + y;
        int32_t a = (bp[((((q & 1) + pos) >> 1) & 255) ^ bp[q & 255]] >> 3) - 2 * q + 638;
        const int32_t b = bp[((((a >> 3) ^ pos) >> 1) & 255) ^ bp[(q >> 1) & 255]];
        const int32_t d = ((a >> 2) + 2 * b) & 48;
        a = a - d - (d >> 1);
        const int32_t n = (noise2(s.waveTable, mountainNoiseX, 4 * q, 7, 7) >> 5) + 200;
        const int32_t red = ((130 - (q >> 4)) * (639 - 2 * q)) >> 8;
        const int32_t green = ((((2 * q - 384) * n * a) >> 8) + (160 - (q >> 4)) * (639 - 2 * q)) >> 8;
        return Colour{(162945 - 510 * q) >> 8, green, red};
    });
    sky.layer(t2 - 1, [&](int32_t y) {
        const int32_t q = g + y, r = 447 - q;
        if (1567 - ((r - 139) >> 4) <= pos && pos <= 1570) {
            // The waterfall: its pattern moves one row every two frames.
            const int32_t a = (bp[bp[wrapAdd(f >> 1, q) & 255] ^ (pos & 255)] >> 4) - (q >> 1) + 260;
            return Colour{160, a, a};
        }
        const int32_t a = (bp[bp[q & 255] ^ (pos & 255)] >> 3) - q + 378;
        const int32_t n = (noise2(s.waveTable, mountainNoiseX, 4 * q, 7, 7) >> 5) + 200;
        const int32_t red = ((130 - (q >> 4)) * r) >> 8;
        const int32_t green = ((((q - 192) * n * a) >> 8) + (160 - (q >> 4)) * r) >> 8;
        return Colour{(255 * r) >> 8, green, red};
    });
    sky.layer(209 - g, [&](int32_t y) {
        const int32_t v = bp[(f ^ (y + 1) ^ column) & 255] >> 6;
        return Colour{255, v + 133, v + 113};
    });
    sky.layer(350 - g, [&](int32_t y) {
        const int32_t j = (g + y + 1) >> 4;
        return Colour{255, 160 - j, 130 - j};
    });
    const int32_t cloudX = wrapMul(2, wrapAdd(wrapAdd(f, k), wrapMul(-2, h))) & 2046;
    auto cloud = [&](int32_t y, bool topLayer) {
        const int32_t z = 2 * (g + y + 1);
        const int32_t n = rippleNoise(s.waveTable, cloudX, z, f);
        const int32_t v = clamp((n >> 6) + (topLayer ? 170 : (FadeTable[(z + 64) & 255] >> 2) + 106), 138, 255);
        return Colour{255, v, v - 31};
    };
    sky.layer(478 - g, [&](int32_t y) { return cloud(y, false); });
    // The top clouds exist only while the camera is in the air.
    if (g > 0) sky.layer(478, [&](int32_t y) { return cloud(y, true); });
}

}  // namespace

void beginColumns() { previousSampleIsland = false; }

void renderColumn(const LandscapeScene& scene, int32_t c, int32_t base, int32_t dx, int32_t dy,
                  const ColumnCamera& camera) {
    const int32_t top = marchTerrain(scene, c, dx, dy, camera);
    paintSky(scene, c, c - base, camera.u >> 19, top);
}

void updateSpecks(LandscapeScene& s, int32_t u) {
    const int32_t g = u >> 19, h = s.heading;
    for (int32_t i = 0; i < 4; ++i) {
        if (s.speckTimer[i] >= 0) {
            // Fixed in the panorama at 1660 - age / 4: a speck drifts one column every 4 frames.
            const int32_t x = (2 * h + (h >> 1) + 1660 - (s.speckAge[i] >> 2)) % 2560;
            const int32_t row = (s.speckHeight[i] >> 2) - g + 288;
            if (x >= 0 && x < PictureWidth && row >= 0 && row < PictureHeight) setPixel(s.target, x, row, 64, 64, 64);
            s.speckAge[i] += 1;
            const int32_t height = s.speckHeight[i];
            s.speckHeight[i] += (BasePermutation[(height & 255) ^ BasePermutation[s.speckAge[i] & 255]] & 3) -
                                (s.speckTimer[i] >> 10) - (height >> 6);
            if (s.speckHeight[i] < 0) {
                s.speckHeight[i] = 0;
                s.speckAge[i] = 32 * i;
                s.speckTimer[i] = -256;
            }
        }
        s.speckTimer[i] += 1;
    }
}
