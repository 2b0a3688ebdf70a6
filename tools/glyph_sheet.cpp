// glyph_sheet: pictures of the text face for judging it by eye.
//   glyph_sheet OUT.png                    all 256 glyphs at twice their size, with cell lines
//   glyph_sheet --text OUT.png "line" ...  sample lines at 1:1, inner pixels only and all pixels
// Text arguments are UTF-8; characters the face holds are mapped to their codes, "\xNN" gives a
// raw byte, and a newline starts a new line.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "raster/glyph_table.h"
#include "shell/files/image_files.h"

namespace {

constexpr int Width = 640;
constexpr int Height = 480;

struct Colour {
    uint8_t r, g, b;
};

std::vector<uint8_t> picture(size_t(Width) * Height * 3);

// x from the left, y from the TOP (the picture itself stores row 0 at the bottom).
void plot(int x, int y, Colour c) {
    if (x < 0 || x >= Width || y < 0 || y >= Height) return;
    uint8_t* p = &picture[(size_t(Height - 1 - y) * Width + x) * 3];
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
}

void fill(int x, int y, int w, int h, Colour c) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) plot(x + i, y + j, c);
}

bool ink(uint8_t code, int row, int column) {
    return column >= 0 && (GlyphTable[code * 16 + row] >> column & 1) != 0;
}

// Draws a glyph with its top-left corner at (x, y), each pixel as a scale x scale block.
// innerOnly paints just the pixels whose left neighbour is set, as the page styles do.
void drawGlyph(uint8_t code, int x, int y, int scale, Colour c, bool innerOnly) {
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 8; ++column) {
            if (!ink(code, row, column)) continue;
            if (innerOnly && !ink(code, row, column - 1)) continue;
            fill(x + column * scale, y + (15 - row) * scale, scale, scale, c);
        }
}

// 16 x 16 table of codes, shown as two halves side by side (0x00-0x7f, 0x80-0xff): sixteen rows of
// cells at twice the size would be 512 pixels tall. Hex labels are drawn with the face itself.
void drawSheet() {
    const Colour background{40, 40, 44}, line{96, 96, 104}, capZone{54, 54, 60}, white{255, 255, 255},
        label{150, 170, 200};
    fill(0, 0, Width, Height, background);
    constexpr int cellW = 17, cellH = 33;  // 2x glyph plus a one-pixel line
    constexpr int halfW = 16 * cellW + 1, gap = 40;
    constexpr int left = (Width - 2 * halfW - gap) / 2 + 8, top = 40;
    const char* hex = "0123456789ABCDEF";
    for (int half = 0; half < 2; ++half) {
        const int x0 = left + half * (halfW + gap);
        for (int column = 0; column < 16; ++column)
            drawGlyph(uint8_t(hex[column]), x0 + column * cellW + 5, top - 20, 1, label, false);
        for (int r = 0; r < 8; ++r) {
            const int y0 = top + r * cellH;
            drawGlyph(uint8_t(hex[half * 8 + r]), x0 - 18, y0 + 9, 1, label, false);
            for (int column = 0; column < 16; ++column) {
                const int x = x0 + column * cellW;
                fill(x, y0, cellW, 1, line);
                fill(x, y0, 1, cellH, line);
                // Rows 4..12 (capitals and digits) a shade lighter, to judge the alignment.
                fill(x + 1, y0 + 1 + (15 - 12) * 2, 16, 9 * 2, capZone);
                drawGlyph(uint8_t((half * 8 + r) * 16 + column), x + 1, y0 + 1, 2, white, false);
            }
            fill(x0 + 16 * cellW, y0, 1, cellH, line);
        }
        fill(x0, top + 8 * cellH, halfW, 1, line);
    }
    const char* title = "glyph table: 2x, row = high hex digit, column = low hex digit ";
    for (int i = 0; title[i] != 0; ++i)
        drawGlyph(uint8_t(title[i]), 16 + 8 * i, Height - 40, 1, label, false);
}

// Unicode code points of the characters at codes 128..255 (0: not a single code point).
constexpr uint32_t HighCodes[128] = {
    // 128-167: accented Latin letters and signs
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5, 0xC9,
    0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xA2, 0xA3, 0xA5, 0x20A7, 0x192, 0xE1, 0xED,
    0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA,
    // 168-189: Devanagari letters (186-189 are conjuncts, reached only by "\xNN")
    0x925, 0x926, 0x927, 0x928, 0x92A, 0x92B, 0x92C, 0x92D, 0x92E, 0x92F, 0x930, 0x932, 0x935, 0x936, 0x937,
    0x938, 0x939, 0x933, 0, 0, 0, 0,
    // 190-201: vowel signs and marks
    0x93F, 0x940, 0x941, 0x942, 0x947, 0x948, 0x94B, 0x94C, 0x902, 0x901, 0x94D, 0x93C,
    // 202-255: Greek letters and mathematical signs
    0x394, 0x3D1, 0x39B, 0x398, 0x3C2, 0x39E, 0x3A8, 0x3C7, 0x3B5, 0x3B3, 0x3B7, 0x3B9, 0x3C6, 0x3BA, 0x3BB,
    0x3BD, 0x3C0, 0x3C1, 0x3C5, 0x3C9, 0x3BE, 0x3C8, 0x3B6, 0x3B1, 0x3B2, 0x393, 0x3A0, 0x3A3, 0x3C3, 0x3BC,
    0x3C4, 0x3A6, 0x3B8, 0x3A9, 0x3B4, 0x3D6, 0x3D5, 0x2208, 0x2229, 0x2261, 0xB1, 0x2265, 0x2264, 0x2320,
    0x2321, 0xF7, 0x2248, 0xB0, 0x2219, 0xB7, 0x221A, 0x207F, 0xB2, 0x221E};

// Code points of the Devanagari letters at codes 2..31.
constexpr uint32_t LowCodes[32] = {0,     0,     0x905, 0x906, 0x907, 0x908, 0x909, 0x90A,
                                   0x90B, 0x960, 0x90C, 0x90F, 0x910, 0x961, 0x913, 0x914,
                                   0x915, 0x916, 0x917, 0x918, 0x919, 0x91A, 0x91B, 0x91C,
                                   0x91D, 0x91E, 0x91F, 0x920, 0x921, 0x922, 0x923, 0x924};

int codeFor(uint32_t codePoint) {
    if (codePoint >= 32 && codePoint < 127) return int(codePoint);
    if (codePoint == 0x3C6) return 214;  // both phi forms are held; the curly one is the default
    if (codePoint == 0x2302) return 127;
    for (int i = 0; i < 128; ++i)
        if (HighCodes[i] == codePoint) return 128 + i;
    for (int i = 2; i < 32; ++i)
        if (LowCodes[i] == codePoint) return i;
    return '?';
}

// Splits UTF-8 text into lines of face codes.
std::vector<std::string> toLines(const std::vector<std::string>& texts) {
    std::vector<std::string> lines;
    for (const std::string& text : texts) {
        std::string line;
        for (size_t i = 0; i < text.size();) {
            const uint8_t c = uint8_t(text[i]);
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
                ++i;
                continue;
            }
            if (c == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
                std::isxdigit(uint8_t(text[i + 2])) && std::isxdigit(uint8_t(text[i + 3]))) {
                line.push_back(char(std::stoi(text.substr(i + 2, 2), nullptr, 16)));
                i += 4;
                continue;
            }
            uint32_t codePoint = c;
            int extra = 0;
            if (c >= 0xF0) {
                codePoint = c & 0x07u;
                extra = 3;
            } else if (c >= 0xE0) {
                codePoint = c & 0x0Fu;
                extra = 2;
            } else if (c >= 0xC0) {
                codePoint = c & 0x1Fu;
                extra = 1;
            }
            ++i;
            for (int k = 0; k < extra && i < text.size(); ++k, ++i)
                codePoint = codePoint << 6 | (uint8_t(text[i]) & 0x3Fu);
            line.push_back(char(codeFor(codePoint)));
        }
        lines.push_back(line);
    }
    return lines;
}

// Upper half: inner pixels only, lower half: every set pixel; both at 1:1 on the 80 x 30 grid.
void drawText(const std::vector<std::string>& lines) {
    const Colour background{32, 32, 40}, light{232, 228, 210}, label{120, 140, 170};
    fill(0, 0, Width, Height, background);
    for (int half = 0; half < 2; ++half) {
        int row = half * 15;
        const char* caption = half == 0 ? "inner pixels (left neighbour set) " : "all set pixels ";
        for (int i = 0; caption[i] != 0; ++i)
            drawGlyph(uint8_t(caption[i]), 8 * i, row * 16, 1, label, false);
        row += 1;
        for (const std::string& line : lines) {
            for (size_t start = 0; start < line.size() || start == 0; start += 80) {
                if (row >= half * 15 + 15) break;
                for (size_t i = start; i < line.size() && i < start + 80; ++i)
                    drawGlyph(uint8_t(line[i]), int(8 * (i - start)), row * 16, 1, light, half == 0);
                ++row;
                if (line.empty()) break;
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && argv[1][0] != '-') {
        drawSheet();
        if (!files::writePng(argv[1], picture.data())) {
            std::fprintf(stderr, "glyph_sheet: cannot write %s\n", argv[1]);
            return 1;
        }
        return 0;
    }
    if (argc >= 4 && std::strcmp(argv[1], "--text") == 0) {
        drawText(toLines(std::vector<std::string>(argv + 3, argv + argc)));
        if (!files::writePng(argv[2], picture.data())) {
            std::fprintf(stderr, "glyph_sheet: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "usage: glyph_sheet OUT.png\n       glyph_sheet --text OUT.png \"text\" ...\n");
    return 2;
}
