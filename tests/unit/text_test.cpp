// Bitmap-font text: layout, justification, split words, the painted styles, clipping and numbers.
#include "raster/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "raster/glyph_table.h"
#include "shell/screen.h"

namespace {

Screen screen;  // static: what the text is drawn into

using Picture = std::vector<uint8_t>;  // PictureBytes bytes, FrameBuffer layout

// Red comes first here, so brace lists read red, green, blue, while the frame buffer stores blue
// first; put does the swap.
struct Rgb {
    uint8_t r, g, b;
};

// Pixel x and text row are separate because justified words may start between cells, while rows
// stay on the 16-pixel grid.
struct Placement {
    std::string chars;  // painted one cell (8 pixels) apart
    int32_t x;          // pixel column of the first
    int32_t row;        // text row, 0 at the top
};

// The second modulo keeps cells before the picture in 0..79: cell -5 gives -5 + 80 = 75, where a
// plain % would give -5.
int32_t column(int32_t cell) { return ((cell % 80) + 80) % 80; }

// Page-like text area: columns 17..62 of rows 6..29.
bool pageArea(int32_t cell) { return column(cell) < 17 || column(cell) > 62 || cell / 80 <= 5; }
// Leaves one run of free cells, 0 to Width - 1, in each row. The width is a template argument so
// that each instance is a plain one-argument function like the other predicates.
template <int32_t Width>
bool blockedFromColumn(int32_t cell) {
    return column(cell) >= Width;
}
bool everythingBlocked(int32_t) { return true; }
// Row 0 alone is cut to ten cells; the range test keeps negative cells and later rows free, so an
// overlong word has a wider row to move to.
bool narrowFirstRow(int32_t cell) { return cell >= 0 && cell < 80 && column(cell) >= 10; }
// Splits row 0 into the runs 0..9 and 11..79.
bool cellTenBlocked(int32_t cell) { return cell == 10; }
// Gives every row two runs, 10 cells at columns 0..9 and 65 cells at columns 15..79.
bool columnsTenToFourteen(int32_t cell) { return column(cell) >= 10 && column(cell) <= 14; }

// A glyph is 16 bytes, one for each pixel row. Bit 0 is the leftmost pixel, and since picture rows
// count upward, h = 0 is the glyph's bottom row.
bool glyphBit(uint8_t code, int h, int o) { return ((GlyphTable[code * 16 + h] >> o) & 1) != 0; }
// A set pixel is inner when the pixel to its left in the same glyph is set too. For row bits
// 0b0110, o = 1 is an edge and o = 2 is inner. Column 0 is always an edge, whatever the glyph in
// the cell before it holds.
bool innerBit(uint8_t code, int h, int o) {
    return o > 0 && glyphBit(code, h, o) && glyphBit(code, h, o - 1);
}

// Clips x and y separately: without the x test a pixel past column 639 would land at the start of
// the next picture row instead of vanishing.
void put(Picture& pic, int32_t x, int32_t y, Rgb c) {
    if (x < 0 || x >= PictureWidth || y < 0 || y >= PictureHeight) return;
    uint8_t* p = &pic[(size_t(y) * PictureWidth + size_t(x)) * 3];
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
}

// The colour of a glyph pixel at glyph row h in styles 0..3, or false where the style leaves it.
bool styleColour(int style, int h, bool inner, Rgb& c) {
    switch (style) {
        // Style 0 returns false for edge pixels, so the background must show through there.
        case 0:
            c = {200, 128, 128};
            return inner;
        case 1:
        case 2:
            // Both colours brighten from the glyph's bottom row to its top. At h = 15 the inner
            // colour is (255, 248, 240) and the edge (63, 63, 62), so no channel overflows its
            // byte.
            c = inner ? Rgb{255, uint8_t(128 + 8 * h), uint8_t(16 * h)}
                      : Rgb{63, uint8_t(48 + h), uint8_t(32 + 2 * h)};
            return true;
        case 3:
            c = {216, 216, 216};
            return true;
    }
    // Styles 4 and up have no fixed colour here; expectRelief models style 4, and 5 to 7 are
    // expected to paint nothing.
    return false;
}

// Builds the reference picture from the glyph table, without calling drawText. Later calls paint
// over earlier ones, so callers must add underlines before the glyphs.
void paintExpected(Picture& pic, int style, const Placement& at) {
    for (size_t i = 0; i < at.chars.size(); ++i) {
        const auto code = uint8_t(at.chars[i]);
        for (int h = 0; h < 16; ++h) {
            for (int o = 0; o < 8; ++o) {
                Rgb c;
                if (glyphBit(code, h, o) && styleColour(style, h, innerBit(code, h, o), c)) {
                    // Text rows count down from the top and picture rows up from the bottom: text
                    // row 0 starts at picture row 29 * 16 = 464, text row 29 at 0.
                    put(pic, at.x + 8 * int32_t(i) + o, (29 - at.row) * 16 + h, c);
                }
            }
        }
    }
}

Picture filled(Rgb c) {
    Picture pic(PictureBytes);
    for (size_t i = 0; i < PictureBytes; i += 3) {
        pic[i] = c.b;
        pic[i + 1] = c.g;
        pic[i + 2] = c.r;
    }
    return pic;
}

// All tests draw into the one global screen, so each starts from a reset, and tests that loop over
// cases reset again before each case.
class TextTest : public ::testing::Test {
  protected:
    void SetUp() override { reset(0); }

    static void reset(int32_t cursor) {
        // Clears the whole buffer, not just the picture's bytes, because pictureIs expects zeros
        // behind the picture.
        std::memset(screen.FrameBuffer, 0, sizeof screen.FrameBuffer);
        std::memset(screen.ByteMap, 0, sizeof screen.ByteMap);
        screen.TextCursor = cursor;
    }

    // Copies the picture's bytes only, which leaves the zeros behind it in place for pictureIs.
    static void setPicture(const Picture& pic) { std::memcpy(screen.FrameBuffer, pic.data(), PictureBytes); }

    // The whole picture equals `expected` and no byte behind the picture was written.
    static ::testing::AssertionResult pictureIs(const Picture& expected) {
        // Stops at the first differing byte and turns its index into pixel coordinates; y counts
        // from the bottom, and byte 0 is blue.
        for (size_t i = 0; i < PictureBytes; ++i) {
            if (screen.FrameBuffer[i] != expected[i]) {
                const size_t pixel = i / 3;
                return ::testing::AssertionFailure()
                       << "pixel (" << pixel % PictureWidth << ", " << pixel / PictureWidth << ") byte "
                       << i % 3 << " is " << int(screen.FrameBuffer[i]) << ", expected " << int(expected[i]);
            }
        }
        for (size_t i = PictureBytes; i < sizeof screen.FrameBuffer; ++i) {
            if (screen.FrameBuffer[i] != 0)
                return ::testing::AssertionFailure() << "written behind the picture at " << i;
        }
        return ::testing::AssertionSuccess();
    }
};

// Words that should end up outside the picture are left out of shown, yet they still count in
// after, the expected TextCursor.
struct LayoutCase {
    const char* what;
    std::string text;
    int32_t cursor;
    CellPredicate blocked;
    std::vector<Placement> shown;
    int32_t after;
};

const std::vector<LayoutCase>& layoutCases() {
    // The numbers follow from the cells left over in a run. From cursor 70, "ab " takes 3 of 10
    // cells; the 7 left are 56 pixels, so the lone word moves right by 28, to 588. With several
    // words the spare pixels widen the blanks: "abc defgh " leaves 10 of 20 cells, so its blank is
    // 8 + 80 = 88 wide and "defgh" starts at 24 + 88 = 112.
    static const std::vector<LayoutCase> cases = {
        {"empty string", "", 1215, nullptr, {}, 1215},
        {"one word with its blank", "VORTANE ", 1215, nullptr, {{"VORTANE", 120, 15}}, 1223},
        {"lone word centred, 7 cells left",
         "ab cdefghij ",
         70,
         nullptr,
         {{"ab", 588, 0}, {"cdefghij", 0, 1}},
         89},
        {"lone word centred, 5 cells left",
         "ab cdefghij ",
         72,
         nullptr,
         {{"ab", 596, 0}, {"cdefghij", 0, 1}},
         89},
        {"lone word centred in the page area",
         "ab cdefghij ",
         535,
         pageArea,
         {{"ab", 460, 6}, {"cdefghij", 136, 7}},
         586},
        {"20-cell run: the blank widened to 88 pixels",
         "abc defgh ijklmnopqrstuvw ",
         0,
         blockedFromColumn<20>,
         {{"abc", 0, 0}, {"defgh", 112, 0}, {"ijklmnopqrstuvw", 0, 1}},
         96},
        {"last line keeps normal spacing", "ab cd ef ", 0, nullptr, {{"ab cd ef", 0, 0}}, 9},
        {"justified line, then a normal last line",
         "aaaa bbbb cccc dddd ",
         0,
         blockedFromColumn<12>,
         {{"aaaa", 0, 0}, {"bbbb", 56, 0}, {"cccc dddd", 0, 1}},
         90},
        {"blank advance rounds down: 40 / 3 = 13",
         "a b c d eeeeeeeee ",
         0,
         blockedFromColumn<10>,
         {{"a", 0, 0}, {"b", 21, 0}, {"c", 42, 0}, {"d", 63, 0}, {"eeeeeeeee", 0, 1}},
         90},
        {"CR LF starts the next row", "ab \r\ncd ", 5, nullptr, {{"ab", 40, 0}, {"cd", 0, 1}}, 83},
        {"CR LF to the next row's first free cell",
         "ab \r\ncd ",
         497,
         pageArea,
         {{"ab", 136, 6}, {"cd", 136, 7}},
         580},
        {"CR LF first", "\r\nab ", 5, nullptr, {{"ab", 0, 1}}, 83},
        {"two line breaks", "ab \r\n\r\ncd ", 0, nullptr, {{"ab", 0, 0}, {"cd", 0, 2}}, 163},
        {"CR LF at the end", "ab \r\n", 5, nullptr, {{"ab", 40, 0}}, 80},
        {"a lone CR at the end is not stepped over",
         std::string("ab \r\0cd ", 8),
         5,
         nullptr,
         {{"ab", 40, 0}},
         80},
        {"CR without a blank before it", "abc\r\ndef ", 0, nullptr, {{"abc", 0, 0}, {"def", 0, 1}}, 84},
        {"two blanks: the second is a widened blank of the next word",
         "ab  cd efghij ",
         0,
         blockedFromColumn<10>,
         {{"ab", 0, 0}, {"cd", 80, 0}, {"efghij", 0, 1}},
         87},
        {"widened blanks push a word off the right edge",
         "ab  cd efghij ",
         70,
         nullptr,
         {{"ab", 560, 0}, {"efghij", 0, 1}},
         87},
        {"a word straddling the right edge is clipped",
         "a b  c defghijklmnop ",
         70,
         nullptr,
         {{"a", 560, 0}, {"b", 588, 0}, {"c", 636, 0}, {"defghijklmnop", 0, 1}},
         94},
        {"two blanks at the end", "ab  ", 0, nullptr, {{"ab", 4, 0}}, 5},
        {"negative cursor: its row lies above the picture",
         "ab cd efgh ",
         -5,
         nullptr,
         {{"cd efgh", 0, 0}},
         8},
        {"negative cursor two rows up", "ab cd efgh ", -85, nullptr, {}, -72},
        {"every cell blocked", "ab ", 0, everythingBlocked, {}, 2400},
        {"every cell blocked, negative cursor", "ab ", -5, everythingBlocked, {}, 2400},
        {"the last row ends the layout", "ab cd ef ", 2320, blockedFromColumn<3>, {{"ab", 0, 29}}, 2400},
        {"a word that misses the last row is dropped", "ab cd ", 2398, nullptr, {}, 2400},
        {"cursor on the last cell's successor", "ab ", 2400, nullptr, {}, 2400},
        {"cursor far past the picture", "ab ", 5000, nullptr, {}, 5000},
    };
    return cases;
}

// Style 3 paints every set glyph pixel in one flat colour, so any misplaced word shows up as a
// wrong byte.
TEST_F(TextTest, LayoutPlacesWordsAndLeavesTheCursor) {
    for (const LayoutCase& c : layoutCases()) {
        reset(c.cursor);
        drawText(screen, c.text.c_str(), 3, c.blocked);
        Picture expected(PictureBytes);
        for (const Placement& at : c.shown) paintExpected(expected, 3, at);
        EXPECT_TRUE(pictureIs(expected)) << c.what;
        EXPECT_EQ(screen.TextCursor, c.after) << c.what;
    }
}

TEST_F(TextTest, EveryStyleLaysOutTheSameCellsAndFiveToSevenPaintNothing) {
    const Picture black(PictureBytes);
    for (const LayoutCase& c : layoutCases()) {
        // Style 3 is missing because the test above already checks its cursor. Styles 0, 1, 2 and
        // 4 are checked here for the cursor alone; their pixels have tests of their own.
        for (const uint8_t style : {0, 1, 2, 4, 5, 6, 7}) {
            reset(c.cursor);
            drawText(screen, c.text.c_str(), style, c.blocked);
            EXPECT_EQ(screen.TextCursor, c.after) << c.what << ", style " << int(style);
            if (style >= 5) {
                EXPECT_TRUE(pictureIs(black)) << c.what << ", style " << int(style);
            }
        }
    }
}

TEST_F(TextTest, NoPredicateMeansNeverBlocked) {
    const char* text = "ab cd efghijklmnopqrstu vw ";
    drawText(screen, text, 3, neverBlocked);
    const int32_t withNever = screen.TextCursor;
    // Keeps a copy of the first drawing, since the reset below wipes the screen before the second
    // one.
    Picture expected(screen.FrameBuffer, screen.FrameBuffer + PictureBytes);
    reset(0);
    drawText(screen, text, 3);
    EXPECT_EQ(screen.TextCursor, withNever);
    EXPECT_TRUE(pictureIs(expected));
    // The cells reach far outside 0..2399 on both sides, as the cursor may too.
    for (int32_t cell : {-100000, -1, 0, 1215, 2399, 2400, 1 << 30}) EXPECT_FALSE(neverBlocked(cell));
}

// Text and number share one cursor: 4 cells for "x = ", 3 for "-5 " and 2 for "m " make the 9
// added at the end. The number has to look like style 0, because the whole line is compared in
// that style.
TEST_F(TextTest, ConsecutiveCallsContinueOnTheLine) {
    reset(1215);
    drawText(screen, "x = ", 0);
    drawNumber(screen, -5);
    drawText(screen, "m ", 0);
    Picture expected(PictureBytes);
    paintExpected(expected, 0, {"x = -5 m", 120, 15});
    EXPECT_TRUE(pictureIs(expected));
    EXPECT_EQ(screen.TextCursor, 1215 + 9);
}

// A word longer than every run is split into the runs, each character once, in reading order.
std::string letters(size_t count) {
    // The letters repeat every 61 characters, which matches neither the 80-cell rows nor the
    // 46-cell page area. Successive full rows therefore start with different letters, and a
    // swapped or repeated row is noticed.
    static const char alphabet[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ012345678";  // 61, a prime
    std::string s;
    for (size_t i = 0; i < count; ++i) s += alphabet[i % 61];
    return s;
}

// A stretch of the text that lands in one place; count includes blanks, so the pieces of a case
// add up to its whole text.
struct Piece {
    size_t count;
    int32_t x, row;
};

// Cuts the text into consecutive pieces, so a table row needs counts and positions only.
std::vector<Placement> inOrder(const std::string& text, const std::vector<Piece>& pieces) {
    std::vector<Placement> out;
    size_t at = 0;
    for (const Piece& p : pieces) {
        out.push_back({text.substr(at, p.count), p.x, p.row});
        at += p.count;
    }
    // Checks the table rather than drawText: a wrong count would otherwise leave characters out of
    // the expected picture.
    EXPECT_EQ(at, text.size()) << "the pieces cover the text";
    return out;
}

TEST_F(TextTest, OverlongWordsAreSplitAndEverythingElseMovesOn) {
    struct Case {
        const char* what;
        std::string text;
        int32_t cursor;
        CellPredicate blocked;
        std::vector<Piece> pieces;
        int32_t after;
    };
    std::vector<Piece> rowsFrom0, rowsFrom1;
    // 2,000 letters fill exactly 25 rows of 80. The second list starts one row lower, for the word
    // that begins in mid-row and moves on to a full row first.
    for (int32_t r = 0; r < 25; ++r) {
        rowsFrom0.push_back({80, 0, r});
        rowsFrom1.push_back({80, 0, r + 1});
    }
    // The word's final blank is the 2,001st character and takes the first cell of the next row.
    rowsFrom0.push_back({1, 0, 25});
    rowsFrom1.push_back({1, 0, 26});
    // A word counts with its blank. 60 letters make 61 cells, split as 46 + 15 in the page area,
    // and the cursor ends at 7 * 80 + 17 + 15 = 592. With columns 10 to 14 blocked, 101 cells fill
    // runs of 10, 65 and 10 and leave 16 for the fourth. If a word of 51 cells follows, the 49
    // free cells there are too few: it moves to the next row, and the 16 cells left behind are
    // centred, 4 * 49 pixels to the right.
    const std::vector<Case> cases = {
        {"2,000-byte word from a row start", letters(2000) + " ", 0, nullptr, rowsFrom0, 2001},
        {"2,000-byte word from mid-row starts on the next row", letters(2000) + " ", 50, nullptr, rowsFrom1,
         2081},
        {"60-byte word in the 46-wide page area",
         letters(60) + " ",
         497,
         pageArea,
         {{46, 136, 6}, {15, 136, 7}},
         592},
        {"words around a 60-byte word",
         "ab " + letters(60) + " cd ",
         497,
         pageArea,
         {{3, 136 + 4 * 43, 6}, {46, 136, 7}, {18, 136, 8}},
         675},
        {"word exactly filling the page area", letters(45) + " ", 497, pageArea, {{46, 136, 6}}, 543},
        {"word exactly filling a row", letters(79) + " ", 0, nullptr, {{80, 0, 0}}, 80},
        {"word one longer than a row", letters(80) + " ", 0, nullptr, {{80, 0, 0}, {1, 0, 1}}, 81},
        {"too long for a narrow row, moves to a wide one",
         letters(20) + " ",
         0,
         narrowFirstRow,
         {{21, 0, 1}},
         101},
        {"too long for the first run, moves to a later run",
         letters(20) + " ",
         0,
         cellTenBlocked,
         {{21, 88, 0}},
         32},
        {"split across every run of two rows",
         letters(100) + " ",
         0,
         columnsTenToFourteen,
         {{10, 0, 0}, {65, 120, 0}, {10, 0, 1}, {16, 120, 1}},
         111},
        {"after a split, a word that fits a later run moves there",
         letters(100) + " " + letters(50) + " ",
         0,
         columnsTenToFourteen,
         {{10, 0, 0}, {65, 120, 0}, {10, 0, 1}, {16, 120 + 4 * 49, 1}, {51, 120, 2}},
         226},
        {"string without a final blank", "abcdefg", 0, nullptr, {{7, 0, 0}}, 7},
        {"last word without a final blank", "ab cdefg", 0, nullptr, {{3, 20, 0}, {5, 64, 0}}, 13},
    };
    for (const Case& c : cases) {
        reset(c.cursor);
        drawText(screen, c.text.c_str(), 3, c.blocked);
        Picture expected(PictureBytes);
        for (const Placement& at : inOrder(c.text, c.pieces)) paintExpected(expected, 3, at);
        EXPECT_TRUE(pictureIs(expected)) << c.what;
        EXPECT_EQ(screen.TextCursor, c.after) << c.what;
    }
}

TEST_F(TextTest, StylesPaintEdgeAndInnerPixels) {
    // Three different channel values, so that swapped channels in pixels the text leaves alone
    // would show.
    const Rgb grey{30, 60, 90};
    int edges = 0, inners = 0;
    for (const char* p = "VORTANE"; *p != 0; ++p) {
        for (int h = 0; h < 16; ++h) {
            for (int o = 0; o < 8; ++o) {
                if (glyphBit(uint8_t(*p), h, o)) ++(innerBit(uint8_t(*p), h, o) ? inners : edges);
            }
        }
    }
    // Makes sure the sample word has both kinds of pixel; without them the style checks below
    // could pass without testing one of the colours.
    ASSERT_GT(edges, 0);
    ASSERT_GT(inners, 0);

    for (const int style : {0, 1, 2, 3}) {
        reset(1215);
        Picture expected = filled(grey);
        setPicture(expected);
        drawText(screen, "VORTANE ", uint8_t(style));
        // Style 2 also draws a black line along the bottom pixel row of the text row, 56 pixels
        // for the seven letters and none for the blank. It goes in before the glyphs, whose own
        // pixels in that row must stay on top.
        if (style == 2) {
            for (int32_t x = 120; x < 120 + 7 * 8; ++x)
                put(expected, x, 14 * 16, {0, 0, 0});  // cells 1215..1221
        }
        paintExpected(expected, style, {"VORTANE", 120, 15});
        EXPECT_TRUE(pictureIs(expected)) << "style " << style;
        EXPECT_EQ(screen.TextCursor, 1223);
    }
}

// Reads the bytes straight from the frame buffer with the expected values written out, so a
// mistake in put or styleColour cannot hide the same mistake in the drawing.
TEST_F(TextTest, StyleOneBytesAreBlueGreenRed) {
    reset(1215);
    drawText(screen, "VORTANE ", 1);
    for (int h = 0; h < 16; ++h) {
        for (int o = 0; o < 8; ++o) {
            if (!glyphBit('V', h, o)) continue;
            // Cursor 1215 is column 15 of text row 15, hence x = 120 and picture row (29 - 15) *
            // 16 = 224.
            const uint8_t* p = &screen.FrameBuffer[((14 * 16 + h) * 640 + 120 + o) * 3];
            if (innerBit('V', h, o)) {
                EXPECT_EQ(p[0], 16 * h) << h << " " << o;
                EXPECT_EQ(p[1], 128 + 8 * h);
                EXPECT_EQ(p[2], 255);
            } else {
                EXPECT_EQ(p[0], 32 + 2 * h) << h << " " << o;
                EXPECT_EQ(p[1], 48 + h);
                EXPECT_EQ(p[2], 63);
            }
        }
    }
    // Cell 1222 is column 22 of the same text row; below, 1920 is the bytes in a picture row and
    // 24 the bytes across one cell.
    const uint8_t* cell1222 = &screen.FrameBuffer[(14 * 16 * 640 + 22 * 8) * 3];
    for (int y = 0; y < 16; ++y)
        for (int i = 0; i < 24; ++i) EXPECT_EQ(cell1222[y * 1920 + i], 0) << "the blank's cell stays empty";
}

TEST_F(TextTest, UnderlineCoversTheRunNotTheWords) {
    // Row 0: a 20-cell run holding "abc defgh" is underlined over 19 cells, up to the long word's gap.
    // Row 1: the lone long word's run is 16 cells, 15 of them underlined; its blank's cell is not.
    reset(0);
    Picture expected = filled({50, 50, 50});
    setPicture(expected);
    drawText(screen, "abc defgh ijklmnopqrstuvw ", 2, blockedFromColumn<20>);
    // 19 * 8 = 152 is also where "defgh" ends, 112 + 5 * 8, so the line crosses the widened blank
    // and stops with the last letter.
    for (int32_t x = 0; x < 19 * 8; ++x) put(expected, x, 29 * 16, {0, 0, 0});
    for (int32_t x = 0; x < 15 * 8; ++x) put(expected, x, 28 * 16, {0, 0, 0});
    paintExpected(expected, 2, {"abc", 0, 0});
    paintExpected(expected, 2, {"defgh", 112, 0});
    paintExpected(expected, 2, {"ijklmnopqrstuvw", 0, 1});
    EXPECT_TRUE(pictureIs(expected));
}

// Relief text over a relief map that depends on the pixel column only, so that no two pixels of a
// pass share a target and the result does not depend on the painting order.
uint8_t mapFlat88(int32_t) { return 0x88; }
// The smallest height: its upper four bits give 0 - 8 = -8, the largest shift down.
uint8_t mapZero(int32_t) { return 0x00; }
// The largest height, 15 - 8 = 7, shifts glyphs up by 7 rows and then by 3.
uint8_t mapFull(int32_t) { return 0xFF; }
// Since 5 is odd, the upper four bits take all 16 values within 16 columns, giving odd and even
// shifts of both signs. The low bits are set to show that they have no effect.
uint8_t mapStripes(int32_t x) { return uint8_t((((x * 5) % 16) << 4) | 0x0F); }

void expectRelief(Picture& pic, const std::vector<Placement>& shown, uint8_t (*mapAt)(int32_t)) {
    // The first pass must finish for all words before the second starts, because the second mixes
    // with what the first left in the picture.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Placement& at : shown) {
            // The column shift depends on the text row alone: row 15 gives 14 * 39 = 546, 546 >> 4
            // = 34 and 34 & 7 = 2; row 6 gives 0.
            const int32_t e = (((29 - at.row) * 39) >> 4) & 7;
            for (size_t i = 0; i < at.chars.size(); ++i) {
                const auto code = uint8_t(at.chars[i]);
                for (int h = 0; h < 16; ++h) {
                    for (int o = 0; o < 8; ++o) {
                        if (!glyphBit(code, h, o)) continue;
                        const bool inner = innerBit(code, h, o);
                        const int32_t tx = at.x + 8 * int32_t(i) + o + e;
                        if (tx >= PictureWidth) continue;
                        // The map is read at the shifted column, and its upper four bits become a
                        // height from -8 to 7.
                        const int32_t a = (mapAt(tx) >> 4) - 8;
                        // Plain division would round toward zero, so an odd height is first
                        // lowered to an even one: -5 becomes -6 and gives -3, 7 becomes 6 and
                        // gives 3.
                        const int32_t down =
                            pass == 0 ? a : (a - (a & 1)) / 2;  // rounds toward minus infinity
                        const int32_t ty = (29 - at.row) * 16 + h + down;
                        if (ty < 0 || ty >= PictureHeight) continue;
                        uint8_t* p = &pic[(size_t(ty) * PictureWidth + size_t(tx)) * 3];
                        if (!inner) {
                            // Edge pixels are blackened in the first pass only; the second, at
                            // half the shift, leaves them out.
                            if (pass == 0) p[0] = p[1] = p[2] = 0;
                        } else {
                            // Blue is saved first, since all three channels mix with the old blue
                            // and p[0] is overwritten at once.
                            const int bt = p[0];
                            p[0] = uint8_t((bt + 128) / 2);
                            p[1] = uint8_t((bt + 128) / 2);
                            p[2] = uint8_t((bt + 200) / 2);
                        }
                    }
                }
            }
        }
    }
}

TEST_F(TextTest, ReliefTextFollowsTheMapInTwoPasses) {
    struct Case {
        const char* what;
        const char* text;
        int32_t cursor;
        std::vector<Placement> shown;
        uint8_t (*mapAt)(int32_t);
    };
    const Case cases[] = {
        {"map 0x88: A = 0, shift 2 on row 15", "VORTANE ", 1215, {{"VORTANE", 120, 15}}, mapFlat88},
        {"map 0x00: down 8, then down 4", "VORTANE ", 1215, {{"VORTANE", 120, 15}}, mapZero},
        {"row 6: no column shift", "VORTANE ", 490, {{"VORTANE", 80, 6}}, mapZero},
        {"bottom row pushed below the picture", "VORTANE ", 2320, {{"VORTANE", 0, 29}}, mapZero},
        {"top row pushed above the picture", "VORTANE ", 0, {{"VORTANE", 0, 0}}, mapFull},
        {"column stripes, odd shift on row 2", "VORTANE ", 163, {{"VORTANE", 24, 2}}, mapStripes},
        {"column stripes past the right edge",
         "a b  c defghijklmnop ",
         1270,
         {{"a", 560, 15}, {"b", 588, 15}, {"c", 636, 15}, {"defghijklmnop", 0, 16}},
         mapStripes},
    };
    for (const Case& c : cases) {
        reset(c.cursor);
        // The map is filled anew for each case, because reset has just cleared it to zero.
        for (int32_t y = 0; y < PictureHeight; ++y)
            for (int32_t x = 0; x < PictureWidth; ++x) screen.ByteMap[y * PictureWidth + x] = c.mapAt(x);
        Picture expected = filled({20, 10, 100});  // blue differs from the rest: only blue feeds the mix
        setPicture(expected);
        drawText(screen, c.text, 4);
        expectRelief(expected, c.shown, c.mapAt);
        EXPECT_TRUE(pictureIs(expected)) << c.what;
    }
}

TEST_F(TextTest, ReliefOnAFlatMapOutlinesInBlackAndMixesTwice) {
    // Blue 100 -> pass 1 (114, 114, 150) -> pass 2 (121, 121, 157), bytes blue, green, red.
    reset(1215);
    // Height 8 gives a vertical shift of 0, so both passes hit the same pixels and the mix is
    // applied twice.
    std::memset(screen.ByteMap, 0x88, PicturePixels);
    setPicture(filled({7, 9, 100}));
    drawText(screen, "V ", 4);
    for (int h = 0; h < 16; ++h) {
        for (int o = 0; o < 8; ++o) {
            // The + 2 is the column shift of text row 15.
            const uint8_t* p = &screen.FrameBuffer[((14 * 16 + h) * 640 + 120 + o + 2) * 3];
            if (!glyphBit('V', h, o)) continue;
            const bool inner = innerBit('V', h, o);
            EXPECT_EQ(p[0], inner ? 121 : 0) << h << " " << o;
            EXPECT_EQ(p[1], inner ? 121 : 0) << h << " " << o;
            EXPECT_EQ(p[2], inner ? 157 : 0) << h << " " << o;
        }
    }
}

// The longest value, INT32_MIN, takes 11 characters and a blank. It also has no positive
// counterpart in 32 bits, so code that simply negates it would fail here.
TEST_F(TextTest, DrawNumberFitsEveryValue) {
    struct Case {
        int32_t value;
        const char* shown;
    };
    const Case cases[] = {
        {INT32_MIN, "-2147483648 "}, {INT32_MAX, "2147483647 "}, {0, "0 "},   {999999, "999999 "},
        {-99999, "-99999 "},         {-100000, "-100000 "},      {-5, "-5 "},
    };
    for (const Case& c : cases) {
        reset(160);
        drawNumber(screen, c.value);
        Picture expected(PictureBytes);
        paintExpected(expected, 0, {c.shown, 0, 2});
        EXPECT_TRUE(pictureIs(expected)) << c.value;
        // The trailing blank counts, so the next text starts one cell after the number.
        EXPECT_EQ(screen.TextCursor, 160 + int32_t(std::strlen(c.shown))) << c.value;
    }
}

}  // namespace
