// Whole-picture operations: loading, copies, blends, tints, the wave, relief, bars, darkening and
// the random fill.
#include "raster/picture_ops.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "fixmath/random.h"
#include "fixmath/trig.h"
#include "shell/bands.h"
#include "shell/screen.h"

namespace {

// 32-bit two's-complement arithmetic that wraps and never overflows.
inline int32_t add32(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t mul32(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

// The part [begin, end) of a run of `length` cells starting at `start` that lies inside 0..limit - 1,
// as offsets into the run.
struct Span {
    int32_t begin, end;
};
Span clipRun(int64_t start, int32_t length, int32_t limit) {
    const int64_t begin = std::max<int64_t>(0, -start);
    const int64_t end = std::min<int64_t>(length, int64_t(limit) - start);
    if (end <= begin) return {0, 0};
    return {int32_t(begin), int32_t(end)};
}

// One tinted channel: (((mixed - 128) * d >> 7) + 128) * e >> 7, kept modulo 256.
inline uint8_t tintChannel(int32_t mixed, int32_t d, int32_t e) {
    const int32_t contrasted = add32(mul32(add32(mixed, -128), d) >> 7, 128);
    return uint8_t(uint32_t(mul32(contrasted, e) >> 7));
}

}  // namespace

namespace {

uint32_t little32(const uint8_t* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
uint32_t little16(const uint8_t* b) { return uint32_t(b[0]) | uint32_t(b[1]) << 8; }

// What is wrong with a BMP header for a w x h picture, or null when it is one we draw: "BM", an
// info header of 40 bytes or more, w x h (rows bottom-up, or top-down with a negative height), one
// plane, 24 bits a pixel, no compression, and its pixels after the headers.
const char* headerProblem(const uint8_t (&header)[54], int32_t w, int32_t h, bool& topDown,
                          uint32_t& offset) {
    if (header[0] != 'B' || header[1] != 'M') return "is not a BMP file";
    const int32_t width = int32_t(little32(header + 18)), height = int32_t(little32(header + 22));
    if (little32(header + 14) < 40) return "has a BMP header of an older kind";
    if (little16(header + 28) != 24) return "is not a 24-bit picture";
    if (little32(header + 30) != 0) return "is compressed";
    if (little16(header + 26) != 1 || width != w || (height != h && height != -h)) return "is not 640 x 480";
    topDown = height < 0;
    offset = little32(header + 10);
    if (offset < 54) return "has its pixels inside its header";
    return nullptr;
}

}  // namespace

const char* loadPicture(uint8_t* dst, int32_t w, int32_t h, char digit) {
    if (w <= 0 || h <= 0) return nullptr;
    const size_t rowBytes = size_t(w) * 3, size = rowBytes * size_t(h);
    std::memset(dst, 0, size);
    const char name[] = {digit, '.', 'b', 'm', 'p', '\0'};
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(name, ec);
    if (status.type() == std::filesystem::file_type::not_found) return nullptr;
    if (ec) return "cannot be read";  // a loop of links, a folder that may not be searched
    // A FIFO or a device would be waited on or read for ever: only plain files are pictures.
    if (status.type() != std::filesystem::file_type::regular) return "is not a plain file";
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return "cannot be read";
    uint8_t header[54];
    bool topDown = false;
    uint32_t offset = 54;
    const char* problem = std::fread(header, 1, sizeof header, file) == sizeof header
                              ? headerProblem(header, w, h, topDown, offset)
                              : "is shorter than a BMP header";
    if (!problem && std::fseek(file, long(offset), SEEK_SET) != 0)
        problem = "is shorter than its header says";
    for (int32_t row = 0; !problem && row < h; ++row) {
        uint8_t* to = dst + rowBytes * size_t(topDown ? h - 1 - row : row);
        if (std::fread(to, 1, rowBytes, file) != rowBytes) problem = "is shorter than its pixels";
    }
    std::fclose(file);
    if (problem) std::memset(dst, 0, size);  // as a missing picture shows
    return problem;
}

void copyPicture(uint8_t* dst, const uint8_t* src) { std::memcpy(dst, src, PictureBytes); }

void blendToward(uint8_t* dst, const uint8_t* src) {
    for (size_t i = 0; i < PictureBytes; ++i) dst[i] = uint8_t((63u * dst[i] + src[i]) >> 6);
}

namespace {

// The tint's rows in bands.
struct TintRows {
    uint8_t* dst;
    const uint8_t* src;
    int32_t w, x, y, c, d, e, keep;
    Span cols, rows;
    bool mixesBytes;
    const uint8_t* tone;
};

void tintRows(void* context, int32_t band, int32_t bands) {
    const TintRows& t = *static_cast<const TintRows*>(context);
    const int32_t span = t.rows.end - t.rows.begin;
    const int32_t first = t.rows.begin + bandStart(span, band, bands),
                  last = t.rows.begin + bandStart(span, band + 1, bands);
    const int32_t c = t.c, d = t.d, e = t.e, keep = t.keep;
    const uint8_t* tone = t.tone;
    for (int32_t row = first; row < last; ++row) {
        const uint8_t* in = t.src + (size_t(row) * size_t(t.w) + size_t(t.cols.begin)) * 3;
        uint8_t* out = t.dst + (size_t(t.y + row) * PictureWidth + size_t(t.x + t.cols.begin)) * 3;
        const uint8_t* end = out + size_t(t.cols.end - t.cols.begin) * 3;
        if (t.mixesBytes) {
            for (; out < end; in += 3, out += 3) {
                const int32_t B = in[0], R = in[2];
                out[0] = tone[(B * keep + R * c) >> 7];
                out[1] = tone[in[1]];
                out[2] = tone[(R * keep + B * c) >> 7];
            }
        } else {
            for (; out < end; in += 3, out += 3) {
                const int32_t B = in[0], R = in[2];
                out[0] = tintChannel(add32(mul32(B, keep), mul32(R, c)) >> 7, d, e);
                out[1] = tone[in[1]];
                out[2] = tintChannel(add32(mul32(R, keep), mul32(B, c)) >> 7, d, e);
            }
        }
    }
}

}  // namespace

void tintedCopy(uint8_t* dst, const uint8_t* src, int32_t w, int32_t h, int32_t x, int32_t y, int32_t c,
                int32_t d, int32_t e) {
    const Span cols = clipRun(x, w, PictureWidth), rows = clipRun(y, h, PictureHeight);
    if (cols.end == cols.begin || rows.end == rows.begin) return;
    // With c in 0..128 every mixed value is a weighted mean of two bytes, so contrast and
    // brightness become one table lookup per channel.
    uint8_t tone[256];
    for (int32_t v = 0; v < 256; ++v) tone[v] = tintChannel(v, d, e);
    TintRows work{dst, src, w, x, y, c, d, e, add32(128, -c), cols, rows, c >= 0 && c <= 128, tone};
    // Rows in bands only when the source lies apart from the picture, so that no band reads what
    // another writes.
    const uintptr_t from = uintptr_t(src), to = uintptr_t(dst);
    const uintptr_t sourceEnd = from + (size_t(rows.end) * size_t(w)) * 3;
    if (sourceEnd <= to || to + PictureBytes <= from) {
        runBands(tintRows, &work);
    } else {
        tintRows(&work, 0, 1);
    }
}

namespace {

// The angle 4 phase + 2 (i + j) repeats every 512 diagonals, so one table of displacements per
// frame serves every pixel.
constexpr int32_t WaveDiagonals = 512;

// The wave's rows in bands: each output row reads only the source picture.
struct WaveRows {
    uint8_t* dst;
    const uint8_t* src;
    const int32_t* shift;  // by diagonal, (i + j) mod WaveDiagonals
};

void warpRows(void* context, int32_t band, int32_t bands) {
    const WaveRows& w = *static_cast<const WaveRows*>(context);
    const int32_t first = bandStart(PictureHeight, band, bands),
                  end = bandStart(PictureHeight, band + 1, bands);
    for (int32_t i = first; i < end; ++i) {
        uint8_t* out = w.dst + size_t(i) * PictureRowBytes;
        for (int32_t j = 0; j < PictureWidth; ++j, out += 3) {
            const int32_t s = w.shift[(i + j) & (WaveDiagonals - 1)];
            const int32_t sx = std::clamp(j + s, 0, PictureWidth - 1);
            const int32_t sy = std::clamp(i + s, 0, PictureHeight - 1);
            const uint8_t* in = w.src + size_t(sy) * PictureRowBytes + size_t(sx) * 3;
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
    }
}

}  // namespace

void waveWarp(uint8_t* dst, const uint8_t* src, int32_t amplitude, int32_t phase) {
    int32_t shift[WaveDiagonals];
    const uint32_t base = 4u * uint32_t(phase);
    for (int32_t k = 0; k < WaveDiagonals; ++k)
        shift[k] = mul32(sin1024(int32_t(base + 2u * uint32_t(k))), amplitude) >> 21;  // |s| <= 1024
    WaveRows rows{dst, src, shift};
    runBands(warpRows, &rows);
}

void reliefMap(uint8_t* map, const uint8_t* frame) {
    for (size_t k = PictureWidth + 1; k < PicturePixels; ++k) {
        const uint32_t here = frame[k * 3];
        const uint32_t dx = (frame[(k - 1) * 3] - here + 8u) & 255u;
        const uint32_t dy = frame[(k - PictureWidth) * 3] - here + 8u;
        map[k] = uint8_t((dy << 4) | dx);
    }
}

void highlightBar(uint8_t* frame, uint8_t* map, int32_t w, int32_t h, int32_t cx, int32_t cy, uint8_t p,
                  uint8_t blue, uint8_t green, uint8_t red) {
    const int64_t left = int64_t(cx) - (w >> 1), bottom = int64_t(cy) - (h >> 1);
    const Span cols = clipRun(left, w, PictureWidth), rows = clipRun(bottom, h, PictureHeight);
    for (int32_t row = rows.begin; row < rows.end; ++row) {
        const size_t first = size_t(bottom + row) * PictureWidth + size_t(left + cols.begin);
        for (size_t k = first; k < first + size_t(cols.end - cols.begin); ++k) {
            if (p <= map[k]) continue;
            map[k] = p;
            frame[k * 3] = blue;
            frame[k * 3 + 1] = green;
            frame[k * 3 + 2] = red;
        }
    }
}

void fadeStep(uint8_t* picture) {
    for (size_t i = 0; i < PictureBytes; ++i) picture[i] = picture[i] > 7 ? uint8_t(picture[i] - 8) : 0;
}

void randomGreyFill(uint8_t* picture, int32_t w, int32_t h, int32_t m, RandomState& random) {
    if (w <= 0 || h <= 0) return;
    const size_t pixels = size_t(w) * size_t(h);
    for (size_t k = 0; k < pixels; ++k) {
        const int32_t byte = randomByte(random);
        const uint8_t v = uint8_t(m == 0 ? byte : byte % m);
        picture[k * 3] = v;
        picture[k * 3 + 1] = v;
        picture[k * 3 + 2] = v;
    }
}
