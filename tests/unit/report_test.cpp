// The ergonomic report: line places in views 1 and 2, value conversions and the rated task's limits.
#include "ergonomics/report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "raster/text.h"
#include "shell/screen.h"

namespace {

Screen screen;  // static: what the report is printed into

using Picture = std::vector<uint8_t>;  // PictureBytes bytes, FrameBuffer layout

// A figure standing mid-task: angles in 1024 units per turn, positions in figure units, and the
// rated task (a 98 N lift from 914 to 1676 mm) with its limits in 86-101.
constexpr ErgonomicResults Plausible = {{
    996,   1010,  2,    2,     0,   1,    0,     0,     0,     0,    256, 228,   1,   2,      // 0-13
    0,     1,     0,    0,     43,  1000, 2,     3,     12,    1012, 1,   1,     0,   5,      // 14-27
    1,     1,     0,    0,     0,   1,    3,     4,     128,   3,    -30, 1,     14,  0,      // 28-41
    57,    3,     0,    1,     -12, 0,    1,     4,     0,     1,    5,   5,     1,   0,      // 42-55
    2400,  -1200, 4790, -3200, 160, 8000, 3200,  160,   8000,  0,    0,   51200, -15, 15,     // 56-69
    51216, 16,    6096, 6100,  0,   0,    14624, 26816, 12192, 98,   0,   0,     300, 28800,  // 70-83
    -256,  64,    2,    26,    119, 81,   357,   243,   108,   83,   181, 236,   35,  90,     // 84-97
    0,     0,     0,    800,                                                                  // 98-101
}};

// One report line drawn the direct way: label at (row, column), then the shown values.
struct Expected {
    int32_t row, column;
    const char* label;
    // Values after conversion to the units shown, not the stored measures. The count matters:
    // exactly three entries move the values to the row below the label.
    std::vector<int32_t> shown;
};

// Copies the shared frame buffer, so a picture stays valid after the next render clears and
// redraws the screen.
Picture frame() { return Picture(screen.FrameBuffer, screen.FrameBuffer + PictureBytes); }

Picture renderReport(const ErgonomicResults& measures, int32_t view) {
    clearFrame(screen);
    screen.TextCursor = 1234;  // wherever the figure left it
    drawReportLines(screen, measures, view);
    return frame();
}

Picture renderDirect(const std::vector<Expected>& lines) {
    clearFrame(screen);
    for (const Expected& e : lines) {
        // The text screen is 80 cells wide, so the cursor is a single cell index: row 11, column
        // 40 is 11 * 80 + 40 = 920.
        screen.TextCursor = e.row * 80 + e.column;
        drawText(screen, e.label, 0);
        // Three values don't follow their label: they start one row down and 10 cells in from the
        // label's column.
        if (e.shown.size() == 3) screen.TextCursor = (e.row + 1) * 80 + e.column + 10;
        for (size_t k = 0; k < e.shown.size(); ++k) {
            if (k > 0) drawText(screen, ": ", 0);
            drawNumber(screen, e.shown[k]);
        }
    }
    return frame();
}

// Pixel rows of text row r: 16 of them, row 0 at the top of the picture.
const uint8_t* pixelRow(const Picture& p, int32_t textRow, int32_t line, int32_t column) {
    // The buffer holds the bottom of the picture first, so text row 0 lies in pixel rows 464-479
    // and row 29 in pixel rows 0-15.
    const int32_t y = (29 - textRow) * 16 + line;
    // A cell is 8 pixels wide at 3 bytes a pixel, hence the 24 bytes per column in the comparisons
    // below.
    return &p[(size_t(y) * PictureWidth + size_t(column) * 8) * 3];
}

// Cells [aColumn, aColumn + columns) of text row `row` in a look like [bColumn, ...) in b.
bool sameCells(const Picture& a, int32_t aColumn, const Picture& b, int32_t bColumn, int32_t row,
               int32_t columns) {
    for (int32_t line = 0; line < 16; ++line)
        if (std::memcmp(pixelRow(a, row, line, aColumn), pixelRow(b, row, line, bColumn),
                        size_t(columns) * 24))
            return false;
    return true;
}

// Relies on a cleared frame being all zero bytes: a single non-zero byte within the cells counts
// as ink.
bool inked(const Picture& p, int32_t row, int32_t column, int32_t columns) {
    for (int32_t line = 0; line < 16; ++line) {
        const uint8_t* px = pixelRow(p, row, line, column);
        for (int32_t i = 0; i < columns * 24; ++i)
            if (px[i] != 0) return true;
    }
    return false;
}

// Each expected line's rows, within its 40-cell column, match the report.
void expectLinesAsDrawnDirectly(const Picture& report, const std::vector<Expected>& lines) {
    // This clears and redraws the shared screen, which is why the report is passed in as a copied
    // picture.
    const Picture direct = renderDirect(lines);
    for (const Expected& e : lines) {
        // The whole 40-cell half is compared, not just the label and values, so stray ink beside a
        // line fails too. Only the listed rows are compared, which lets a test name a sample of
        // the report's lines.
        const int32_t half = e.column < 40 ? 0 : 40;
        for (int32_t row = e.row; row <= e.row + (e.shown.size() == 3 ? 1 : 0); ++row)
            EXPECT_TRUE(sameCells(report, half, direct, half, row, 40)) << e.label << " row " << row;
    }
}

TEST(ReportTest, FirstLineOfViewOneEndsInColumn31) {
    ErgonomicResults measures{};
    measures[UpperArmFlexionMeasure] = 996;
    measures[UpperArmFlexionMeasure + 1] = 1010;
    clearFrame(screen);
    drawReportLine(screen, ReportLines[0], measures, ReportLines[0].view1);
    EXPECT_EQ(screen.TextCursor, 32);  // the line ends in column 31 with the blank after 355
    const Picture line = frame();
    EXPECT_TRUE(inked(line, 0, 30, 1));
    EXPECT_FALSE(inked(line, 0, 31, 49));
    EXPECT_EQ(line, renderDirect({{0, 0, "0:1 (upper arm deg) = ", {350, 355}}}));
}

TEST(ReportTest, ViewOneShowsPostureLeftAndTaskRight) {
    const Picture report = renderReport(Plausible, 1);
    // The samples include negative values, which round down: -30 units of 1024 per turn is -10.5
    // degrees, shown as -11, and -15 sixteenths of a millimetre is shown as -1, while +15 gives 0.
    expectLinesAsDrawnDirectly(report,
                               {
                                   {0, 0, "0:1 (upper arm deg) = ", {350, 355}},
                                   {18, 0, "36 (neck deg) = ", {45}},
                                   {20, 0, "38 (neck twist deg) = ", {-11}},
                                   {29, 0, "47 (trunk sidebend) = ", {0}},
                                   {0, 40, "48 (leg unbalanced) = ", {1}},
                                   {10, 40, "59:60:61 (prev frame lft ft pos mm) = ", {-200, 10, 500}},
                                   {16, 40, "68:69:70 (curr midfeet mm) = ", {-1, 0, 3201}},
                                   {29, 40, "84:85 (asymmetry deg) = ", {-90, 22}},
                               });
    // Three-value lines start their values at column 50.
    for (int32_t row : {11, 13, 15, 17}) {
        // These are the value rows of the lines labelled on rows 10, 12, 14 and 16. The label's
        // own column must stay blank for the 10 cells of the indent.
        EXPECT_FALSE(inked(report, row, 40, 10)) << row;
        EXPECT_TRUE(inked(report, row, 50, 1)) << row;
    }
    // 30 lines on the left, 26 on the right, both columns filling rows 0-29.
    for (int32_t row = 0; row < 30; ++row) {
        // The right column fills 30 rows with 26 lines because four of them take two rows: 22 + 4
        // * 2 = 30.
        EXPECT_TRUE(inked(report, row, 0, 40)) << row;
        EXPECT_TRUE(inked(report, row, 40, 40)) << row;
    }
}

TEST(ReportTest, ViewTwoShowsTaskLeftAndLimitsRight) {
    const Picture view1 = renderReport(Plausible, 1);
    const Picture report = renderReport(Plausible, 2);
    // Positions are stored in sixteenths of a millimetre: 14624 / 16 = 914 and 26816 / 16 = 1676.
    expectLinesAsDrawnDirectly(report, {
                                           {0, 0, "48 (leg unbalanced) = ", {1}},
                                           {14, 0, "65:66:67 (begin task midfeet mm) = ", {0, 0, 3200}},
                                           {22, 0, "76:77 (hand height mm) = ", {914, 1676}},
                                       });
    for (int32_t row : {11, 13, 15, 17}) {
        EXPECT_FALSE(inked(report, row, 0, 10)) << row;
        EXPECT_TRUE(inked(report, row, 10, 1)) << row;
    }
    // The task column is view 1's right column moved to column 0; the right column holds rows 0-11.
    for (int32_t row = 0; row < 30; ++row) {
        // Both reports come from the same measures, so the task column must match cell for cell
        // after the shift by 40.
        EXPECT_TRUE(sameCells(report, 0, view1, 40, row, 40)) << row;
        EXPECT_EQ(inked(report, row, 40, 40), row < 12) << row;
    }
}

TEST(ReportTest, LineCountsPerViewAndColumn) {
    int32_t counts[2][2] = {};  // [view][left, right]
    for (const ReportLine& line : ReportLines) {
        // A negative row marks a line that the view leaves out. A line can count in both views, as
        // the 26 task lines do.
        if (line.view1.row >= 0) ++counts[0][line.view1.column / 40];
        if (line.view2.row >= 0) ++counts[1][line.view2.column / 40];
    }
    EXPECT_EQ(counts[0][0], 30);
    EXPECT_EQ(counts[0][1], 26);
    EXPECT_EQ(counts[1][0], 26);
    EXPECT_EQ(counts[1][1], 12);
}

TEST(ReportTest, TheRatedTaskLimitsInViewTwo) {
    ErgonomicResults measures{};
    const int32_t limits[16] = {2, 26, 119, 81, 357, 243, 108, 83, 181, 236, 35, 90, 0, 0, 0, 800};
    // Fills measures 86-101 in one copy, which needs them to lie next to each other as 32-bit
    // integers in the order of the list. The others stay zero.
    std::memcpy(&measures[CouplingMeasure], limits, sizeof limits);
    const Picture report = renderReport(measures, 2);
    // Twelve lines cover the 16 limits: eight single values and four pairs. Each is shown as
    // stored, without conversion.
    const std::vector<Expected> expected = {
        {0, 40, "86 (coupling quality) = ", {2}},
        {1, 40, "87 (SNOOK prf) = ", {26}},
        {2, 40, "88:89 (NIOSH AL N) = ", {119, 81}},
        {3, 40, "90:91 (NIOSH MPL N) = ", {357, 243}},
        {4, 40, "92:93 (NIOSH RWL N) = ", {108, 83}},
        {5, 40, "94:95 (NIOSH LI prf) = ", {181, 236}},
        {6, 40, "96 (age yr) = ", {35}},
        {7, 40, "97 (heat stress index) = ", {90}},
        {8, 40, "98 (injury history index) = ", {0}},
        {9, 40, "99 (body fat prf) = ", {0}},
        {10, 40, "100 (body muscle prf) = ", {0}},
        {11, 40, "101 (body weight N) = ", {800}},
    };
    expectLinesAsDrawnDirectly(report, expected);
    EXPECT_EQ(screen.TextCursor, 11 * 80 + 40 + 22 + 4);  // behind "800 ", the last value of the view
}

TEST(ReportTest, OtherViewsDrawNothing) {
    for (int32_t view : {0, 3, -1, std::numeric_limits<int32_t>::min()}) {
        const Picture report = renderReport(Plausible, view);
        // A cleared frame is all zeros, so equality means that no pixel was drawn, and the cursor
        // must also keep the 1234 set by renderReport.
        EXPECT_EQ(report, Picture(PictureBytes, 0)) << view;
        EXPECT_EQ(screen.TextCursor, 1234) << view;
    }
}

TEST(ReportTest, ShownValues) {
    constexpr int32_t Min = std::numeric_limits<int32_t>::min();
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t measure;
        ShownAs shownAs;
        int32_t shown;
    } const cases[] = {
        {996, ShownAs::Degrees, 350},
        {1010, ShownAs::Degrees, 355},
        {-256, ShownAs::Degrees, -90},
        {-1, ShownAs::Degrees, -1},
        {Min, ShownAs::Degrees, -754974720},
        {Max, ShownAs::Degrees, 754974719},
        {-1, ShownAs::Millimetres, -1},
        {15, ShownAs::Millimetres, 0},
        {-17, ShownAs::Millimetres, -2},
        {Min, ShownAs::Millimetres, -134217728},
        {Max, ShownAs::Millimetres, 134217727},
        {Min, ShownAs::AsStored, Min},
        {-5, ShownAs::AsStored, -5},
    };
    for (const Case& c : cases) EXPECT_EQ(shownValue(c.measure, c.shownAs), c.shown) << c.measure;
}

}  // namespace
