// Bitmap-font text: word layout on the 80 x 30 cell grid, the five painted styles and numbers.
#include "raster/text.h"

#include <cstddef>
#include <cstdio>

#include "raster/glyph_table.h"

namespace {

constexpr int32_t GridColumns = 80;
constexpr int32_t GridRows = 30;
constexpr int32_t GridCells = GridColumns * GridRows;  // 2400
constexpr int32_t CellWidth = 8;
constexpr int32_t CellHeight = 16;
constexpr uint8_t Blank = 32;
constexpr uint8_t CarriageReturn = 13;

// First cell of the row holding `cell`. Rows of negative cells are counted with floor division, so a
// run never spans more than one 80-cell row; those rows lie above the picture and are never painted.
int64_t rowStartOf(int32_t cell) {
    int64_t row = cell / GridColumns;
    if (cell % GridColumns < 0) --row;
    return row * GridColumns;
}

void putPixel(Screen& s, int32_t x, int32_t y, uint8_t blue, uint8_t green, uint8_t red) {
    if (uint32_t(x) >= uint32_t(PictureWidth) || uint32_t(y) >= uint32_t(PictureHeight))
        return;  // clip to the picture
    uint8_t* p = s.FrameBuffer + (size_t(y) * PictureWidth + size_t(x)) * 3;
    p[0] = blue;
    p[1] = green;
    p[2] = red;
}

// Relief text: one glyph pixel at (x, y), moved right by `shift` and up or down by the relief map.
void paintRelief(Screen& s, int32_t x, int32_t y, int32_t shift, bool edge, bool secondPass) {
    if (edge && secondPass) return;
    const int32_t tx = x + shift;
    // Skipped before the map is read: the read index y * 640 + tx then always lies inside the 307,200-byte
    // map.
    if (uint32_t(tx) >= uint32_t(PictureWidth)) return;
    const int32_t a = (s.ByteMap[size_t(y) * PictureWidth + size_t(tx)] >> 4) - 8;
    const int32_t ty = y + (secondPass ? (a >> 1) : a);
    if (uint32_t(ty) >= uint32_t(PictureHeight)) return;  // displaced off the picture: dropped
    uint8_t* p = s.FrameBuffer + (size_t(ty) * PictureWidth + size_t(tx)) * 3;
    if (edge) {
        p[0] = p[1] = p[2] = 0;
        return;
    }
    const int32_t blue = p[0];
    p[0] = uint8_t((blue + 128) >> 1);
    p[1] = uint8_t((blue + 128) >> 1);
    p[2] = uint8_t((blue + 200) >> 1);
}

// Paints the pixels of one glyph row whose bits are set in `mask` (bit o: pixel o from `at`).
inline void paintBits(uint8_t* at, uint32_t mask, uint8_t blue, uint8_t green, uint8_t red) {
    for (; mask != 0; mask &= mask - 1) {
        uint8_t* p = at + size_t(__builtin_ctz(mask)) * 3;
        p[0] = blue;
        p[1] = green;
        p[2] = red;
    }
}

// Styles 0..3 of a glyph whose cell lies inside the picture: no pixel needs clipping (a text row's
// pixel rows always lie inside), and each glyph pixel is painted once, edges and inner pixels apart.
void paintPlainGlyph(Screen& s, const uint8_t* glyph, int32_t x, int32_t y0, uint8_t style) {
    uint8_t* cell = s.FrameBuffer + (size_t(y0) * PictureWidth + size_t(x)) * 3;
    for (int32_t h = 0; h < CellHeight; ++h, cell += PictureWidth * 3) {
        const uint32_t bits = glyph[h];
        const uint32_t inner = bits & (bits << 1);  // set pixels whose left neighbour is set
        if (style == 0) {
            paintBits(cell, inner, 128, 128, 200);
        } else if (style == 3) {
            paintBits(cell, bits, 216, 216, 216);
        } else {
            paintBits(cell, bits & ~inner, uint8_t(32 + 2 * h), uint8_t(48 + h), 63);
            paintBits(cell, inner, uint8_t(16 * h), uint8_t(128 + 8 * h), 255);
        }
    }
}

// Paints the glyph for `code` with its left edge at pixel column x in text row `row` (0..29).
void paintGlyph(Screen& s, uint8_t code, int32_t x, int32_t row, uint8_t style, bool secondPass) {
    const uint8_t* glyph = GlyphTable + size_t(code) * CellHeight;
    const int32_t rowFromBottom = GridRows - 1 - row;
    const int32_t y0 = rowFromBottom * CellHeight;
    if (style <= 3 && x >= 0 && x <= PictureWidth - CellWidth) return paintPlainGlyph(s, glyph, x, y0, style);
    const int32_t shift = ((rowFromBottom * 39) >> 4) & 7;  // relief column shift, varies from row to row
    for (int32_t h = 0; h < CellHeight; ++h) {
        const uint32_t bits = glyph[h];
        if (bits == 0) continue;
        const uint32_t inner = bits & (bits << 1);  // set pixels whose left neighbour is set
        const int32_t y = y0 + h;
        for (int32_t o = 0; o < CellWidth; ++o) {
            if (((bits >> o) & 1u) == 0) continue;
            const bool edge = ((inner >> o) & 1u) == 0;
            const int32_t px = x + o;
            switch (style) {
                case 0:
                    if (!edge) putPixel(s, px, y, 128, 128, 200);
                    break;
                case 1:
                case 2:
                    if (edge) {
                        putPixel(s, px, y, uint8_t(32 + 2 * h), uint8_t(48 + h), 63);
                    } else {
                        putPixel(s, px, y, uint8_t(16 * h), uint8_t(128 + 8 * h), 255);
                    }
                    break;
                case 3:
                    putPixel(s, px, y, 216, 216, 216);
                    break;
                default:
                    paintRelief(s, px, y, shift, edge, secondPass);
                    break;
            }
        }
    }
}

// Style 2: the bottom pixel row of `cells` cells from pixel column x, black.
void underline(Screen& s, int32_t x, int32_t row, int32_t cells) {
    const int32_t y = (GridRows - 1 - row) * CellHeight;
    for (int32_t i = 0; i < cells * CellWidth; ++i) putPixel(s, x + i, y, 0, 0, 0);
}

// True when no free cell of the row lies before `cell`.
bool startsFreeArea(int32_t cell, int64_t rowStart, CellPredicate isBlocked) {
    for (int64_t c = rowStart < INT32_MIN ? INT32_MIN : rowStart; c < cell; ++c) {
        if (!isBlocked(int32_t(c))) return false;
    }
    return true;
}

// Cost (length + 1) of the word at w; anything above a whole row is reported as 82.
int32_t wordCost(const uint8_t* w) {
    int32_t length = 1;
    while (length <= GridColumns && w[length] != Blank && w[length] != 0) ++length;
    return length + 1;
}

// True when some run of free cells from `from` on, at most one picture's worth of cells ahead and
// not past the last cell, is `cost` cells long.
bool someRunHolds(int32_t from, int32_t cost, CellPredicate isBlocked) {
    if (cost > GridColumns) return false;  // no run is longer than a row
    const int64_t last = int64_t(from) + GridCells < GridCells ? int64_t(from) + GridCells : GridCells;
    int64_t rowEnd = rowStartOf(from) + GridColumns;
    int32_t run = 0;
    for (int64_t c = from; c < last; ++c) {
        if (c == rowEnd) {
            run = 0;
            rowEnd += GridColumns;
        }
        if (isBlocked(int32_t(c))) {
            run = 0;
        } else if (++run >= cost) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool neverBlocked(int32_t) { return false; }

void drawText(Screen& surface, const char* text, uint8_t style, CellPredicate blocked) {
    const CellPredicate isBlocked = blocked != nullptr ? blocked : neverBlocked;
    const auto* s = reinterpret_cast<const uint8_t*>(text);
    const bool paints = style <= 4;  // 5..7, and any value above, lay out only
    const int passes = style == 4 ? 2 : 1;
    const int32_t start = surface.TextCursor;
    int32_t cell = start;
    for (int pass = 0; pass < passes; ++pass) {
        const bool secondPass = pass == 1;
        cell = start;
        size_t j = 0;
        int32_t b = 0;           // advance of a blank, in pixels
        bool splitting = false;  // the word at j is the rest of a word split on an earlier line
        while (s[j] != 0) {
            // Nothing past the last cell can be shown: the rest of the string is dropped, which also
            // ends a predicate that blocks every cell.
            while (cell < GridCells && isBlocked(cell)) ++cell;
            if (cell >= GridCells) break;
            const int32_t lineStart = cell;
            const int64_t rowStart = rowStartOf(cell);
            const int64_t rowEnd = rowStart + GridColumns;
            const int64_t row = rowStart / GridColumns;
            const bool visible =
                paints && row >= 0 && row < GridRows;  // cells outside 0..2399 are not painted

            int32_t l = 0;
            while (cell < rowEnd && s[j + size_t(l)] != CarriageReturn && s[j + size_t(l)] != 0 &&
                   !isBlocked(cell)) {
                ++l;
                ++cell;
            }
            int32_t x = CellWidth * int32_t(lineStart - rowStart);
            if (visible && style == 2 && l > 1) underline(surface, x, int32_t(row), l - 1);

            // Take words while their costs fit the run. The run never holds a 0 or a CR, so a word
            // ending at the zero or reaching over a CR is never taken.
            size_t p = j;
            int32_t k = 0;
            int32_t n = 0;
            while (s[p] != 0) {
                const int32_t room = l - n;
                int32_t length = 1;
                while (length < room && s[p + size_t(length)] != Blank) ++length;
                if (length >= room) break;
                n += length + 1;
                p += size_t(length) + 1;
                ++k;
            }
            j = p;

            if (k == 0 && l > 0) {
                // A word no run can ever take is split: the run holds as many of its characters as it
                // has cells. That is so when the run ends at the string's zero or CR (no run for this
                // word can be longer), when an earlier line already split it, or when the run starts
                // the free area of its row and no run up to the last cell is as long as the word.
                // A word that only misses the rest of its row moves on, as every word does.
                const uint8_t stop = s[j + size_t(l)];
                if (splitting || stop == 0 || stop == CarriageReturn ||
                    (startsFreeArea(lineStart, rowStart, isBlocked) &&
                     !someRunHolds(lineStart, wordCost(s + j), isBlocked))) {
                    if (visible) {
                        for (int32_t i = 0; i < l; ++i)
                            paintGlyph(surface, s[j + size_t(i)], x + CellWidth * i, int32_t(row), style,
                                       secondPass);
                    }
                    j += size_t(l);
                    splitting = true;
                }
            } else if (k > 0) {
                splitting = false;
                if (k == 1) {
                    x += 4 * (l - n);  // a lone word is centred in its run
                    b = 4 * (l - n);
                } else {
                    b = (CellWidth * (l - n + k - 1)) / (k - 1);  // spare cells spread over the gaps
                }
                if (visible) {
                    for (size_t i = j - size_t(n); i + 1 < j; ++i) {
                        paintGlyph(surface, s[i], x, int32_t(row), style, secondPass);
                        x += s[i] == Blank ? b : CellWidth;
                    }
                }
            }

            if (s[j] == CarriageReturn) {
                cell = int32_t(rowEnd);
                j += s[j + 1] != 0 ? 2 : 1;  // never step over the terminating zero
                splitting = false;
            }
        }
    }
    surface.TextCursor = cell;
}

void drawNumber(Screen& surface, int32_t value) {
    char digits[16];  // room for every 32-bit value: "-2147483648 " is 12 bytes and the zero
    std::snprintf(digits, sizeof digits, "%d ", int(value));
    drawText(surface, digits, 0, nullptr);
}
