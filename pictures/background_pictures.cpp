// The presentation's three background pictures, drawn from integer arithmetic: tools/make_pictures
// writes them as 1.bmp, 2.bmp and 4.bmp, and the web page draws them at start-up, so that they are
// never downloaded.
//
// 1.bmp, the title page and the index page: dusk over a still sea. A deep blue-violet sky with stars,
//   thin cirrus streaks and a full moon on the right; across the middle a veil of small cloudlets
//   drawn mostly in blue, and under the relief word of the title line a soft band of cloud whose
//   blue slope per column carries that word on one low wave (the title's band, rows 240..255,
//   stays a mid-dark violet so that the orange-white title stands out);
//   a far range of hazy mountains from 1-D gradient noise with a gap where the sun has just set,
//   dark rocky headlands on both sides, and a sea that mirrors all of it through ripples seen in
//   perspective, with glints in the paths of the afterglow and the moon.
// 2.bmp, six text pages: a chart of a strait between two coasts of fractal gradient noise, seen
//   from above: hill-shaded land with elevation tints and contour lines toward the left and right
//   edges, calm deep water with faint depth lines in the middle, behind the page text.
// 4.bmp, the closing page: spiral waves of an eight-state cyclic cellular automaton grown from
//   random cells (a cell advances when at least 3 cells within a distance of about 2.2 hold the next
//   state), coloured by a soft cyclic palette, full strength at the edges and darkened in the middle
//   where the text lies.
//
// Integer arithmetic only, with our own xorshift generator, hash and noise, all with fixed seeds, so
// that every compiler and word size writes the same bytes.
#include "pictures/background_pictures.h"

#include <cstring>

#include "fixmath/fixed_point.h"
#include "fixmath/trig.h"

namespace {

constexpr int Width = 640;
constexpr int Height = 480;
constexpr int PictureBytes = Width * Height * 3;

uint8_t picture[PictureBytes];

struct Rgb {
    int32_t r, g, b;
};

int32_t clampInt(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// t = 0 gives a, t = 256 gives b.
Rgb mixRgb(Rgb a, Rgb b, int32_t t) {
    return {lerp256(a.r, b.r, t), lerp256(a.g, b.g, t), lerp256(a.b, b.b, t)};
}

Rgb scaleRgb(Rgb c, int32_t s) { return {(c.r * s) >> 8, (c.g * s) >> 8, (c.b * s) >> 8}; }

Rgb addRgb(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

// Pictures are drawn with y counted from the TOP; the file stores the bottom row first.
uint8_t* pixelAt(int x, int y) { return &picture[(size_t(Height - 1 - y) * Width + size_t(x)) * 3]; }

void put(int x, int y, Rgb c) {
    uint8_t* p = pixelAt(x, y);
    p[0] = uint8_t(clampInt(c.b, 0, 255));
    p[1] = uint8_t(clampInt(c.g, 0, 255));
    p[2] = uint8_t(clampInt(c.r, 0, 255));
}

Rgb get(int x, int y) {
    const uint8_t* p = pixelAt(clampInt(x, 0, Width - 1), clampInt(y, 0, Height - 1));
    return {p[2], p[1], p[0]};
}

// ---- Random numbers and noise -------------------------------------------------------------------

struct Xorshift {
    uint32_t state;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // 0 .. n - 1
    int32_t below(int32_t n) { return int32_t(next() % uint32_t(n)); }
};

uint32_t hash3(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Smoother step 6t^5 - 15t^4 + 10t^3 for t = 0..256 (256 = 1.0), in 64 bits: rounding the cube
// early would put kinks into the noise that show up as straight lines in hill shading.
int32_t fade(int32_t t) {
    const int64_t t3 = int64_t(t) * t * t;
    return int32_t((t3 * (int64_t(t) * (6 * t - 15 * 256) + 10 * 65536)) >> 32);
}

// Eight unit gradients scaled by 256.
constexpr int32_t GradX[8] = {256, 181, 0, -181, -256, -181, 0, 181};
constexpr int32_t GradY[8] = {0, 181, 256, 181, 0, -181, -256, -181};

int32_t cornerDot(int32_t ix, int32_t iy, int32_t fx, int32_t fy, uint32_t seed) {
    const uint32_t g = hash3(ix, iy, seed) >> 29;
    return GradX[g] * fx + GradY[g] * fy;
}

// 2-D gradient noise. x and y are in 1/256 of a lattice cell; the result lies within about
// -256..256 and is 0 on every lattice point.
int32_t gradientNoise(int32_t x, int32_t y, uint32_t seed) {
    const int32_t ix = x >> 8, iy = y >> 8;
    const int32_t fx = x & 255, fy = y & 255;
    const int32_t d00 = cornerDot(ix, iy, fx, fy, seed);
    const int32_t d10 = cornerDot(ix + 1, iy, fx - 256, fy, seed);
    const int32_t d01 = cornerDot(ix, iy + 1, fx, fy - 256, seed);
    const int32_t d11 = cornerDot(ix + 1, iy + 1, fx - 256, fy - 256, seed);
    const int32_t u = fade(fx), v = fade(fy);
    const int32_t a = d00 + (((d10 - d00) >> 4) * u >> 4);
    const int32_t b = d01 + (((d11 - d01) >> 4) * u >> 4);
    return (a + (((b - a) >> 4) * v >> 4)) >> 7;
}

// Turns of the layers of fractalNoise, as Pythagorean triples (a, b, c): a turn by the angle whose
// cosine is a / c and sine b / c, exact in integers.
constexpr int32_t LayerTurn[8][3] = {{1, 0, 1},     {3, 4, 5},    {-5, 12, 13},  {8, -15, 17},
                                     {-7, -24, 25}, {20, 21, 29}, {12, -35, 37}, {-9, 40, 41}};

// Sum of `octaves` (at most 8) layers, each of twice the frequency and half the amplitude of the one
// before, at pixel (x, y) for a first layer of cellX x cellY pixels. Every layer scales the pixel
// position itself (rounding would otherwise repeat in stripes across the fine layers) and is turned
// and shifted against the others, so that no lattice lines line up into visible straight lines.
int32_t fractalNoise(int32_t x, int32_t y, int32_t cellX, int32_t cellY, int octaves, uint32_t seed) {
    int32_t sum = 0;
    for (int o = 0; o < octaves; ++o) {
        const int32_t u = x * (256 << o) / cellX, v = y * (256 << o) / cellY;
        const int32_t* t = LayerTurn[o];
        const int32_t ru = (t[0] * u - t[1] * v) / t[2] + o * 9173;
        const int32_t rv = (t[1] * u + t[0] * v) / t[2] + o * 5119;
        sum += gradientNoise(ru, rv, seed + uint32_t(o) * 101u) >> o;
    }
    return sum;
}

// Lattice coordinate of pixel p for cells of `cell` pixels.
int32_t lattice(int32_t p, int32_t cell) { return p * 256 / cell; }

// Colour of a vertical gradient given as (position, colour) stops in increasing position.
struct Stop {
    int32_t at;
    Rgb colour;
};

template <int N>
Rgb gradientAt(const Stop (&stops)[N], int32_t p) {
    if (p <= stops[0].at) return stops[0].colour;
    for (int i = 1; i < N; ++i)
        if (p < stops[i].at)
            return mixRgb(stops[i - 1].colour, stops[i].colour,
                          (p - stops[i - 1].at) * 256 / (stops[i].at - stops[i - 1].at));
    return stops[N - 1].colour;
}

// 0 below lo, 256 above hi, a smooth ramp between.
int32_t smoothRamp(int32_t v, int32_t lo, int32_t hi) {
    if (v <= lo) return 0;
    if (v >= hi) return 256;
    return fade((v - lo) * 256 / (hi - lo));
}

// Film grain, -1..2 per pixel in red and green only. Relief text reads the blue differences of
// neighbouring pixels and would scatter over grain in blue.
void addGrain(Rgb& c, Xorshift& rng) {
    const uint32_t r = rng.next();
    c.r += int32_t(r & 3u) - 1;
    c.g += int32_t((r >> 2) & 3u) - 1;
}

// ---- Picture 1: dusk over the sea ---------------------------------------------------------------

constexpr int Horizon = 346;  // first sea row from the top
constexpr int SunX = 300;     // where the sun went down
constexpr int MoonX = 560, MoonY = 84, MoonR = 20;

// The title line's band (rows 240..255 from the top, columns 120..470) with a margin: no stars and
// no cirrus in it; the headlands stay below it.
bool inTitleBand(int x, int y) { return y >= 226 && y <= 268 && x >= 100 && x <= 500; }

// 0..256: how strongly the cloudlet veil shows on row y.
int32_t veilStrength(int y) { return smoothRamp(y, 180, 220) * (256 - smoothRamp(y, 280, 320)) >> 8; }

// The relief word of the title line (rows 240..255, read at columns 186..225) lies on a soft band of
// cloud whose blue changes with height at a whole slope per column: every stroke of a column is then
// lifted by the same amount, and the word rides one low wave of -2..2 pixels and holds together (a
// lift of 3 or more would split its two copies). The slope steps are at least four columns apart
// and exact on the read rows; above and below them the slope eases off and is rounded away, and the
// band fades into the veil.
constexpr int BandMid = 248;                    // row where the band keeps its own blue
constexpr int BandLeft = 150, BandRight = 266;  // columns of the band with its fades
constexpr int BandTop = 206, BandBottom = 288;  // rows of the band with its fades
constexpr int WaveLeft = 174, WaveLength = 64;  // the wave under the word

bool inReliefBand(int x, int y) { return x > BandLeft && x < BandRight && y > BandTop && y < BandBottom; }

// Blue slope in 1/256 per row downward (a positive slope lifts the word); rounded for the read rows.
int32_t waveSlope256(int x) {
    if (x <= WaveLeft || x >= WaveLeft + WaveLength) return 0;
    return 600 * sin1024((x - WaveLeft) * 1024 / WaveLength) >> 16;
}
int32_t waveSlope(int x) { return (waveSlope256(x) + 128) >> 8; }

void addReliefBand(int x, int y, Rgb& c) {
    if (!inReliefBand(x, y)) return;
    // Where the slope steps up the blue moves up by one, where it steps down it stays: that keeps
    // every left-right difference on the read rows within -8..7.
    int32_t base = 106;
    for (int i = BandLeft + 1; i <= x; ++i) base += waveSlope(i) > waveSlope(i - 1);
    const int32_t t = y - BandMid, u = absInt(t) - 8;
    int32_t slope = waveSlope(x) * 256, height256 = t * 256;
    if (u > 0) {
        const int32_t tail = 8 * 256 + (u < 10 ? u * 256 - u * u * 128 / 10 : 5 * 256);
        height256 = t < 0 ? -tail : tail;
        slope = lerp256(slope, waveSlope256(x), smoothRamp(u, 0, 6));
    }
    // Red and green follow the unrounded slope in the sky's own proportions, so that the band is
    // shaded like the cloudlets around it and only blue carries the slope steps.
    const int32_t lift = (slope * height256) >> 16;
    const int32_t shade = (waveSlope256(x) * height256) >> 16;
    const Rgb band = {c.r + shade / 2, c.g + shade * 2 / 5, base + lift};
    const int32_t weight = (smoothRamp(x, BandLeft, 176) * (256 - smoothRamp(x, 240, BandRight)) >> 8) *
                               (smoothRamp(y, BandTop, 222) * (256 - smoothRamp(y, 272, BandBottom)) >> 8) >>
                           8;
    c = mixRgb(c, band, weight);
}

Rgb skyColour(int x, int y) {
    static const Stop stops[] = {
        {0, {6, 8, 30}},       {100, {16, 18, 60}},   {200, {40, 34, 96}},       {250, {60, 44, 110}},
        {296, {104, 60, 112}}, {326, {160, 84, 100}}, {Horizon, {214, 124, 86}},
    };
    Rgb c = gradientAt(stops, y);
    // The afterglow: brighter and warmer close to where the sun set.
    const int32_t dx = x - SunX, dy = (Horizon - y) * 3;
    const int32_t dist = isqrt(uint32_t(dx * dx + dy * dy));
    const int32_t glow = 256 - clampInt(dist * 256 / 300, 0, 256);
    const int32_t g2 = (glow * glow) >> 8;
    c = addRgb(c, scaleRgb({90, 56, 8}, (g2 * g2) >> 8));
    // Thin cirrus streaks: stretched fractal noise in two bands, lit pink from below.
    const bool upperBand = y > 130 && y<222, lowerBand = y> 272 && y < 318;
    if ((upperBand || lowerBand) && !inTitleBand(x, y)) {
        const int32_t n = fractalNoise(x + 1000, y, 220, 9, 4, 11u);
        int32_t density = clampInt((n - 40) * 2, 0, 150);
        const int32_t edge = upperBand ? smoothRamp(y, 130, 160) * (256 - smoothRamp(y, 198, 222)) >> 8
                                       : smoothRamp(y, 272, 286) * (256 - smoothRamp(y, 304, 318)) >> 8;
        density = (density * edge) >> 8;
        const Rgb lit = upperBand ? Rgb{96, 62, 118} : Rgb{190, 104, 112};
        c = mixRgb(c, lit, density);
    }
    // The veil: a deck of small cloudlets across the middle of the sky, mostly in blue, smooth over a
    // few pixels and kept to blue steps of at most about 7 per pixel; the relief band replaces it
    // under the relief word.
    const int32_t veil = veilStrength(y);
    if (veil > 0) {
        const int32_t n = gradientNoise(lattice(x, 32) + 300, lattice(y, 14), 91u) +
                          gradientNoise(lattice(x, 16) + 300, lattice(y, 7), 92u) / 4;
        const int32_t v = n * veil >> 8;
        c = addRgb(c, {v / 24, v / 32, v / 8});
    }
    addReliefBand(x, y, c);
    return c;
}

// Heights above the horizon, in 1/16 pixel, of the far range and of the near headlands.
int32_t farRange16(int x) {
    const int32_t n = fractalNoise(x, 3000, 150, 150, 5, 21u);
    int32_t h = 16 * 30 + n * 16 * 30 / 256;
    // The gap where the glow shows between the ranges.
    const int32_t gap = smoothRamp(x < SunX ? SunX - x : x - SunX, 40, 130);
    h = (h * gap) >> 8;
    return clampInt(h, 0, 16 * 78);
}

int32_t nearRange16(int x) {
    // Ridged noise (folded at zero) gives sharp crests and rounded hollows.
    const int32_t n = fractalNoise(x, 5000, 120, 120, 6, 31u);
    const int32_t ridged = 120 - 2 * absInt(n);
    int32_t base = 0;
    if (x < 190) base = (190 - x) * 16 * 118 / 190;
    if (x > 470) base = (x - 470) * 16 * 84 / 170;
    if (base == 0) return 0;
    int32_t h = base + ridged * 16 * 16 / 256 + n * 16 * 10 / 256;
    // Keep the headlands below the title band inside the text columns.
    if (x >= 100 && x <= 500) h = clampInt(h, 0, 16 * (Horizon - 272));
    return clampInt(h, 0, 16 * 170);
}

void drawMoon(int x, int y, Rgb& c) {
    const int32_t dx = x - MoonX, dy = y - MoonY;
    const int32_t d16 = isqrt(uint32_t((dx * dx + dy * dy) * 256));  // distance in 1/16 pixel
    // Halo.
    const int32_t halo = 256 - clampInt(d16 * 256 / (16 * MoonR * 6), 0, 256);
    c = addRgb(c, scaleRgb({44, 46, 62}, (halo * halo) >> 8));
    const int32_t cover = clampInt(16 * MoonR - d16 + 8, 0, 16);
    if (cover == 0) return;
    // Darker seas on the disc, and a little limb darkening.
    const int32_t n = fractalNoise(dx + 64, dy + 64, 14, 14, 3, 41u);
    const int32_t shade = 236 + clampInt(n / 4, -34, 20) - (d16 * d16) / (16 * MoonR * 16 * MoonR / 24 + 1);
    const Rgb disc = scaleRgb({240, 232, 206}, clampInt(shade, 0, 256));
    c = mixRgb(c, disc, cover * 16);
}

void drawStars(Xorshift& rng) {
    for (int i = 0; i < 900; ++i) {
        const int x = rng.below(Width);
        const int y = rng.below(Horizon) * rng.below(Horizon) / Horizon;  // denser near the top
        const int32_t brightness = 40 + rng.below(160);
        const int32_t hue = rng.below(100);
        if (inTitleBand(x, y) || inReliefBand(x, y) || y > 300) continue;
        const int32_t mdx = x - MoonX, mdy = y - MoonY;
        if (mdx * mdx + mdy * mdy < 60 * 60) continue;
        const int32_t fadeOut = 256 - smoothRamp(y, 150, 300);
        const int32_t s = (brightness * fadeOut) >> 8;
        const Rgb tint = hue < 30 ? Rgb{255, 220, 190} : (hue < 60 ? Rgb{200, 214, 255} : Rgb{236, 236, 248});
        put(x, y, mixRgb(get(x, y), tint, s));
        if (s > 150 && x > 0 && x < Width - 1 && y > 0) {
            for (int k = 0; k < 4; ++k) {
                const int nx = x + (k == 0) - (k == 1), ny = y + (k == 2) - (k == 3);
                put(nx, ny, mixRgb(get(nx, ny), tint, (s - 110) / 2));
            }
        }
    }
}

void makeDuskSea() {
    // Sky, moon and mountains, row by row down to the horizon.
    for (int x = 0; x < Width; ++x) {
        const int32_t farTop16 = 16 * Horizon - farRange16(x);
        const int32_t nearTop16 = 16 * Horizon - nearRange16(x);
        for (int y = 0; y < Horizon; ++y) {
            Rgb c = skyColour(x, y);
            drawMoon(x, y, c);
            const int32_t y16 = 16 * y + 8;
            // Far range: hazy violet, paler toward its foot where the mist lies on the water.
            const int32_t farCover = clampInt(y16 - farTop16 + 8, 0, 16);
            if (farCover > 0) {
                const int32_t mist = smoothRamp(y, Horizon - 26, Horizon);
                const int32_t n = fractalNoise(x, y, 40, 30, 3, 51u);
                Rgb m = mixRgb(Rgb{66, 46, 94}, Rgb{128, 76, 108}, mist);
                m = addRgb(m, {n / 24, n / 32, n / 20});
                c = mixRgb(c, m, farCover * 16);
            }
            const int32_t nearCover = clampInt(y16 - nearTop16 + 8, 0, 16);
            if (nearCover > 0) {
                // Dark rock in faint strata, with a warm rim just under the ridge that faces the
                // afterglow.
                const int32_t n = fractalNoise(x, y + x / 4, 60, 7, 3, 61u);
                const int32_t depth = clampInt((y16 - nearTop16) / 16, 0, 60);
                const int32_t rim = depth < 3 ? 36 - depth * 12 : 0;
                Rgb m = {24 + n / 24 + rim, 19 + n / 30 + rim / 2, 42 + n / 16 + rim / 3};
                c = mixRgb(c, m, nearCover * 16);
            }
            put(x, y, c);
        }
    }
    Xorshift rng{0x1234567u};
    drawStars(rng);

    // The sea mirrors the rows above the horizon through ripples seen in perspective.
    for (int y = Horizon; y < Height; ++y) {
        const int32_t d = y - Horizon + 1;  // rows below the horizon, 1..134
        const int32_t ny = 3016 * 256 / d;
        // Ripples finer than a pixel near the horizon would only flicker: fade them in.
        const int32_t ripple = smoothRamp(d, 2, 40);
        const int32_t reflectivity = 170 - d * 80 / (Height - Horizon);
        for (int x = 0; x < Width; ++x) {
            const int32_t nx = (x - 320) * 1144 / d;
            const int32_t w = gradientNoise(nx, ny, 71u) + gradientNoise(2 * nx, 2 * ny, 72u) / 2;
            const int32_t offset = ((w * d) >> 9) * ripple >> 8;
            const int mirrorY = clampInt(Horizon - d - offset, 0, Horizon - 1);
            const int mirrorX = clampInt(x + (((w * d) >> 10) * ripple >> 8), 0, Width - 1);
            Rgb c = scaleRgb(get(mirrorX, mirrorY), reflectivity);
            c = addRgb(c, scaleRgb({6, 10, 30}, 256 - reflectivity));
            // Glints on wave crests in the paths of the afterglow and the moon.
            const int32_t crest = clampInt(w - 90, 0, 120);
            if (crest > 0) {
                const int32_t toSun = 256 - clampInt(absInt(x - SunX) * 256 / (60 + d), 0, 256);
                const int32_t toMoon = 256 - clampInt(absInt(x - MoonX) * 256 / (10 + d / 3), 0, 256);
                c = addRgb(c, scaleRgb({150, 80, 30}, (crest * toSun) >> 7));
                c = addRgb(c, scaleRgb({120, 120, 130}, (crest * toMoon) >> 7));
            }
            put(x, y, c);
        }
    }

    // Grain over everything; in blue a faint smooth one of 4-pixel cells outside the veil and its
    // reflection, so that relief text elsewhere on the title page wanders a little too.
    Xorshift grain{0xBADC0DEu};
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            Rgb c = get(x, y);
            addGrain(c, grain);
            const int32_t outsideVeil = 256 - veilStrength(y < Horizon ? y : 2 * Horizon - y);
            c.b += gradientNoise(lattice(x, 4) + 77, lattice(y, 4) + 33, 28u) * outsideVeil / (256 * 40);
            put(x, y, c);
        }
}

// ---- Picture 2: a chart of a strait between two noise coasts -------------------------------------

int32_t heightField[Height][Width];  // land and sea floor, 0 at the shore
int32_t depthField[Height][Width];   // the sea floor drawn by the depth lines, smoothed offshore

// Central differences of a field at (x, y), x to the right and y downward.
void fieldSlope(const int32_t (&field)[Height][Width], int x, int y, int32_t& gx, int32_t& gy) {
    gx = field[y][clampInt(x + 1, 0, Width - 1)] - field[y][clampInt(x - 1, 0, Width - 1)];
    gy = field[clampInt(y + 1, 0, Height - 1)][x] - field[clampInt(y - 1, 0, Height - 1)][x];
}

// Weight 0..256 of a line drawn where `value` is a multiple of `step`, about a pixel wide whatever
// the slope (slope in value units per two pixels).
int32_t contourWeight(int32_t value, int32_t step, int32_t slope) {
    const int32_t m = (value % step + step) % step;
    const int32_t dist = (m < step / 2 ? m : step - m) * 2 * 256 / (slope + 1);  // 1/256 pixel
    return dist < 256 ? 256 - dist : 0;
}

void makeStraitChart() {
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            // The first four layers are the same in both fields; the depth lines leave out the
            // finer ones away from the coast, so that the open water stays calm behind the text.
            const int32_t coarse = fractalNoise(x, y, 170, 170, 4, 101u);
            const int32_t full = fractalNoise(x, y, 170, 170, 7, 101u);
            const int32_t bias = (absInt(x - 320) - 220) * 2;  // deep in the middle, land at the sides
            const int32_t h = full + bias;
            heightField[y][x] = h;
            const int32_t nearShore = smoothRamp(h, -130, -30);
            depthField[y][x] = coarse + bias + (((full - coarse) * nearShore) >> 8);
        }
    Xorshift grain{0x5EA5EAu};
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const int32_t h = heightField[y][x];
            int32_t gx, gy;
            Rgb c;
            if (h < 0) {
                static const Stop water[] = {
                    {-420, {12, 24, 58}}, {-200, {16, 36, 78}}, {-70, {26, 66, 104}}, {0, {62, 124, 136}}};
                const int32_t d = h < -30 ? depthField[y][x] : h;
                c = gradientAt(water, d);
                fieldSlope(depthField, x, y, gx, gy);
                // Depth lines every 60 units, drawn in red and green only: relief text on the
                // pages reads blue, and should not be scattered where it crosses a line.
                const int32_t line = contourWeight(d, 60, isqrt(uint32_t(gx * gx + gy * gy)));
                c = mixRgb(c, addRgb(c, {22, 30, 0}), line);
            } else {
                static const Stop land[] = {{0, {198, 180, 128}},  {10, {96, 124, 74}},
                                            {70, {78, 110, 64}},   {150, {128, 124, 78}},
                                            {240, {134, 100, 72}}, {320, {170, 160, 152}},
                                            {380, {232, 232, 236}}};
                c = gradientAt(land, h);
                fieldSlope(heightField, x, y, gx, gy);
                // Hill shading, light from the upper left.
                c = scaleRgb(c, clampInt(256 + (gx + gy) * 9, 120, 400));
                // Contour lines every 25 units, every fourth one stronger.
                const int32_t strength = (h + 12) % 100 < 25 ? 110 : 60;
                const int32_t line = contourWeight(h, 25, isqrt(uint32_t(gx * gx + gy * gy)));
                c = scaleRgb(c, 256 - ((strength * line) >> 8));
            }
            // The shore: a dark line with a pale surf line on the water side.
            if (h >= -6 && h < 3)
                c = scaleRgb(c, 150);
            else if (h >= -14 && h < -6)
                c = addRgb(c, {30, 36, 34});
            addGrain(c, grain);
            put(x, y, c);
        }
}

// ---- Picture 4: spirals of a cyclic cellular automaton -------------------------------------------

constexpr int CellPixels = 2, CellsX = (Width + CellPixels - 1) / CellPixels,
              CellsY = (Height + CellPixels - 1) / CellPixels, States = 8;
// The automaton runs on a torus, one bit plane per state: bit x % 64 of word x / 64 of a row says
// whether cell x holds that state, so 64 cells take each step together.
constexpr int Words = CellsX / 64;
static_assert(CellsX % 64 == 0, "a row of cells fills whole words");
uint64_t planes[States][CellsY][Words];
uint8_t cells[CellsY][CellsX];  // the final generation

// State of cell (x, y) of the final generation, wrapping around the torus.
uint8_t cellAt(int x, int y) { return cells[(y + CellsY) % CellsY][(x + CellsX) % CellsX]; }

// Row `row` of a plane seen from dx cells to the side: bit x gives cell x + dx, around the torus.
void shiftedRow(const uint64_t (&row)[Words], int dx, uint64_t (&out)[Words]) {
    for (int w = 0; w < Words; ++w) {
        const uint64_t here = row[w];
        if (dx > 0) {
            out[w] = (here >> dx) | (row[(w + 1) % Words] << (64 - dx));
        } else if (dx < 0) {
            out[w] = (here << -dx) | (row[(w + Words - 1) % Words] >> (64 + dx));
        } else {
            out[w] = here;
        }
    }
}

void growSpirals() {
    Xorshift rng{0xC0FFEEu};
    for (int y = 0; y < CellsY; ++y)
        for (int x = 0; x < CellsX; ++x) cells[y][x] = uint8_t(rng.below(States));
    std::memset(planes, 0, sizeof planes);
    for (int y = 0; y < CellsY; ++y)
        for (int x = 0; x < CellsX; ++x) planes[cells[y][x]][y][x / 64] |= uint64_t(1) << (x % 64);
    // A cell advances when at least 3 of the 20 cells within a distance of sqrt(5) hold the next
    // state. reached[n] marks the cells with 3 such neighbours in plane n, counted by thermometer
    // bits (one or more, two or more, three or more) over the 20 shifted rows.
    static uint64_t shifted[States][5][CellsY][Words];  // each plane seen from dx = -2 .. 2
    static uint64_t reached[States][CellsY][Words];
    for (int step = 0; step < 400; ++step) {
        for (int n = 0; n < States; ++n)
            for (int dx = -2; dx <= 2; ++dx)
                for (int y = 0; y < CellsY; ++y) shiftedRow(planes[n][y], dx, shifted[n][dx + 2][y]);
        for (int n = 0; n < States; ++n)
            for (int y = 0; y < CellsY; ++y) {
                uint64_t one[Words] = {}, two[Words] = {}, three[Words] = {};
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        if ((dx == 0 && dy == 0) || dx * dx + dy * dy > 5) continue;
                        const uint64_t(&seen)[Words] = shifted[n][dx + 2][(y + dy + CellsY) % CellsY];
                        for (int w = 0; w < Words; ++w) {
                            three[w] |= two[w] & seen[w];
                            two[w] |= one[w] & seen[w];
                            one[w] |= seen[w];
                        }
                    }
                std::memcpy(reached[n][y], three, sizeof three);
            }
        uint64_t next[States][Words];
        for (int y = 0; y < CellsY; ++y) {
            for (int n = 0; n < States; ++n) {
                const int before = (n + States - 1) % States, after = (n + 1) % States;
                for (int w = 0; w < Words; ++w)
                    next[n][w] =
                        (planes[n][y][w] & ~reached[after][y][w]) | (planes[before][y][w] & reached[n][y][w]);
            }
            for (int n = 0; n < States; ++n) std::memcpy(planes[n][y], next[n], sizeof next[n]);
        }
    }
    for (int y = 0; y < CellsY; ++y)
        for (int x = 0; x < CellsX; ++x)
            for (int n = 0; n < States; ++n)
                if ((planes[n][y][x / 64] >> (x % 64)) & 1) cells[y][x] = uint8_t(n);
}

// Soft cyclic palette: state s on a colour wheel of dusk colours.
Rgb stateColour(int s) {
    static const Rgb wheel[5] = {
        {38, 42, 100}, {42, 100, 118}, {180, 156, 108}, {172, 98, 116}, {88, 54, 118}};
    const int32_t pos = s * 5 * 256 / States;
    const int i = pos >> 8;
    return mixRgb(wheel[i], wheel[(i + 1) % 5], fade(pos & 255));
}

void makeSpirals() {
    growSpirals();
    Rgb palette[States];
    for (int s = 0; s < States; ++s) palette[s] = stateColour(s);
    Xorshift grain{0x5A1AD5u};
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            // Each cell covers CellPixels x CellPixels pixels; blend the four nearest cells for soft
            // fronts. Positions in 1/256 of a cell, measured from the first cell's centre.
            const int32_t px = (2 * x + 1) * 128 / CellPixels - 128,
                          py = (2 * y + 1) * 128 / CellPixels - 128;
            const int32_t cx = px >> 8, cy = py >> 8, wx = px & 255, wy = py & 255;
            const Rgb top = mixRgb(palette[cellAt(cx, cy)], palette[cellAt(cx + 1, cy)], wx);
            const Rgb bottom = mixRgb(palette[cellAt(cx, cy + 1)], palette[cellAt(cx + 1, cy + 1)], wx);
            Rgb c = mixRgb(top, bottom, wy);
            // Toned down toward the middle where the page text lies (columns 136..503 below row 96).
            const int32_t calm = (256 - smoothRamp(absInt(x - 320), 110, 250)) * smoothRamp(y, 30, 110) >> 8;
            c = mixRgb(c, Rgb{24, 22, 54}, (calm * 210) >> 8);
            addGrain(c, grain);
            put(x, y, c);
        }
}

}  // namespace

const uint8_t* drawBackgroundPicture(char number) {
    switch (number) {
        case '1':
            makeDuskSea();
            break;
        case '2':
            makeStraitChart();
            break;
        case '4':
            makeSpirals();
            break;
        default:
            return nullptr;
    }
    return picture;
}
