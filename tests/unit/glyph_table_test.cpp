// GlyphTable: the shape rules that the text styles and the page layout rely on.
#include "raster/glyph_table.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

uint8_t glyphRow(int code, int row) { return GlyphTable[code * 16 + row]; }

bool isBlank(int code) { return code == 0 || code == 1 || code == 32; }

bool isDevanagariLetter(int code) { return (code >= 2 && code <= 31) || (code >= 168 && code <= 189); }

// Set pixels with neither neighbour set in their row: the edge-and-inner styles would drop them.
uint8_t lonePixels(uint8_t row) { return uint8_t(row & ~(row << 1) & ~(row >> 1)); }

struct InkRows {
    int lowest, highest;  // glyph rows from the bottom; -1 when the glyph is empty
};

InkRows inkRows(int code) {
    InkRows ink{-1, -1};
    for (int row = 0; row < 16; ++row) {
        if (glyphRow(code, row) == 0) continue;
        if (ink.lowest < 0) ink.lowest = row;
        ink.highest = row;
    }
    return ink;
}

TEST(GlyphTable, EveryRunOfInkIsAtLeastTwoPixelsWide) {
    // Covers the whole table, not only ASCII: every glyph is painted by the same styles.
    for (int code = 0; code < 256; ++code)
        for (int row = 0; row < 16; ++row)
            EXPECT_EQ(lonePixels(glyphRow(code, row)), 0) << "code " << code << ", row " << row;
}

TEST(GlyphTable, LonePixelCheckSeesSinglePixelsOnly) {
    EXPECT_EQ(lonePixels(0x01), 0x01);  // column 0 alone
    EXPECT_EQ(lonePixels(0x80), 0x80);  // column 7 alone
    EXPECT_EQ(lonePixels(0x0b), 0x08);  // columns 0-1 run, column 3 alone
    EXPECT_EQ(lonePixels(0x1b), 0x00);  // two runs of two
    EXPECT_EQ(lonePixels(0xff), 0x00);
}

TEST(GlyphTable, LettersKeepToTheirRows) {
    struct Case {
        const char* letters;
        int lowest, highest;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 4, 12},  // capitals and digits
        {"acemnorsuvwxz", 4, 9},                          // x-height
        {"bdfhiklt", 4, 12},                              // ascenders, and the dot of i
        {"gpqy", 2, 9},                                   // descenders
        {"j", 2, 12},
    };
    for (const Case& c : cases)
        for (const char* p = c.letters; *p != 0; ++p) {
            const InkRows ink = inkRows(uint8_t(*p));
            EXPECT_EQ(ink.lowest, c.lowest) << "'" << *p << "'";
            EXPECT_EQ(ink.highest, c.highest) << "'" << *p << "'";
        }
}

TEST(GlyphTable, AsciiLeavesColumnSevenClearSaveForTheWidest) {
    // Text is set solid, so column 7 is the gap between neighbours.
    const char* wide = "@MW_mw";
    for (int code = 33; code < 127; ++code) {
        if (std::strchr(wide, code) != nullptr) continue;
        for (int row = 0; row < 16; ++row)
            EXPECT_EQ(glyphRow(code, row) & 0x80, 0) << "'" << char(code) << "', row " << row;
    }
}

TEST(GlyphTable, OnlyTheBlanksAreEmpty) {
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(inkRows(code).lowest < 0, isBlank(code)) << "code " << code;
}

TEST(GlyphTable, NoTwoCodesShareAGlyph) {
    // Includes the house at 127.
    for (int a = 0; a < 256; ++a)
        for (int b = a + 1; b < 256; ++b) {
            if (isBlank(a) && isBlank(b)) continue;
            EXPECT_NE(std::memcmp(&GlyphTable[a * 16], &GlyphTable[b * 16], 16), 0)
                << "codes " << a << " and " << b;
        }
}

TEST(GlyphTable, DevanagariLettersHangFromAFullHeadStroke) {
    // All eight columns, so that the head strokes of a word join up.
    for (int code = 0; code < 256; ++code) {
        if (isDevanagariLetter(code)) {
            EXPECT_EQ(glyphRow(code, 11), 0xff) << "code " << code;
        }
    }
}

TEST(GlyphTable, DevanagariSignsSitAboveOrBelowTheLetters) {
    for (int code = 190; code <= 201; ++code)
        for (int row = 4; row <= 11; ++row)
            EXPECT_EQ(glyphRow(code, row), 0) << "code " << code << ", row " << row;
}

TEST(GlyphTable, AccentsClearTheLetters) {
    // Capital accents above row 12, lower-case accents in rows 10-13 above the x-height, cedillas
    // below row 4; the letters themselves keep their rows.
    struct Case {
        int code;
        int lowest, highest;
    };
    const Case cases[] = {
        {142, 4, 15}, {143, 4, 15}, {144, 4, 15}, {153, 4, 15}, {154, 4, 15}, {165, 4, 15},  // Ä Å É Ö Ü Ñ
        {129, 4, 12}, {130, 4, 12}, {134, 4, 13}, {148, 4, 12}, {164, 4, 12},                // ü é å ö ñ
        {128, 2, 12}, {135, 2, 9},                                                           // Ç ç
    };
    for (const Case& c : cases) {
        const InkRows ink = inkRows(c.code);
        EXPECT_EQ(ink.lowest, c.lowest) << "code " << c.code;
        EXPECT_EQ(ink.highest, c.highest) << "code " << c.code;
    }
    for (int code : {130, 134, 148, 164})  // a clear row between accent and letter
        EXPECT_EQ(glyphRow(code, 10), 0) << "code " << code;
    for (int code : {142, 144, 153, 154, 165}) EXPECT_EQ(glyphRow(code, 13), 0) << "code " << code;
}

}  // namespace
