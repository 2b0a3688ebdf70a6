// The report lines and their printing: where each label goes in views 1 and 2 and how its values show.
#include "ergonomics/report.h"

#include "raster/text.h"
#include "shell/screen.h"

namespace {

// drawReportLines tests the row alone, so -1 there is what hides a line from a view. The column of
// a hidden place is never used for drawing.
constexpr ReportPlace NotShown{-1, -1};
constexpr ShownAs Deg = ShownAs::Degrees;
constexpr ShownAs Mm = ShownAs::Millimetres;
constexpr ShownAs Raw = ShownAs::AsStored;

}  // namespace

// The extern declaration in report.h gives this table external linkage despite constexpr, and
// constexpr lets the static_assert below read it at compile time. A changed, added or moved line
// must keep tableFollowsLayout true and ReportLineCount in step. Unused places in `measures` are
// filled with 0, which is also a valid index, so only measureCount tells how many of them count.
constexpr ReportLine ReportLines[ReportLineCount] = {
    {"0:1 (upper arm deg) = ", {0, 0}, NotShown, 2, {0, 1}, Deg},
    {"2:3 (upper arm pos) = ", {1, 0}, NotShown, 2, {2, 3}, Raw},
    {"4:5 (shoulder raised) = ", {2, 0}, NotShown, 2, {4, 5}, Raw},
    {"6:7 (upper arm abducted) = ", {3, 0}, NotShown, 2, {6, 7}, Raw},
    {"8:9 (upper arm support) = ", {4, 0}, NotShown, 2, {8, 9}, Raw},
    {"10:11 (low arm deg) = ", {5, 0}, NotShown, 2, {10, 11}, Deg},
    {"12:13 (low arm pos) = ", {6, 0}, NotShown, 2, {12, 13}, Raw},
    {"14:15 (low arm crosssagit) = ", {7, 0}, NotShown, 2, {14, 15}, Raw},
    {"16:17 (low arm sidejets) = ", {8, 0}, NotShown, 2, {16, 17}, Raw},
    {"18:19 (wrist deg) = ", {9, 0}, NotShown, 2, {18, 19}, Deg},
    {"20:21 (wrist pos) = ", {10, 0}, NotShown, 2, {20, 21}, Raw},
    {"22:23 (wrist sidebend deg) = ", {11, 0}, NotShown, 2, {22, 23}, Deg},
    {"24:25 (wrist sidebend) = ", {12, 0}, NotShown, 2, {24, 25}, Raw},
    {"26:27 (wrist twist deg) = ", {13, 0}, NotShown, 2, {26, 27}, Deg},
    {"28:29 (wrist twist) = ", {14, 0}, NotShown, 2, {28, 29}, Raw},
    {"30:31 (arm muscle use) = ", {15, 0}, NotShown, 2, {30, 31}, Raw},
    {"32:33 (arm load index) = ", {16, 0}, NotShown, 2, {32, 33}, Raw},
    {"34:35 (RULA arm wrist) = ", {17, 0}, NotShown, 2, {34, 35}, Raw},
    {"36 (neck deg) = ", {18, 0}, NotShown, 1, {36}, Deg},
    {"37 (neck pos) = ", {19, 0}, NotShown, 1, {37}, Raw},
    {"38 (neck twist deg) = ", {20, 0}, NotShown, 1, {38}, Deg},
    {"39 (neck twist) = ", {21, 0}, NotShown, 1, {39}, Raw},
    {"40 (neck sidebend deg) = ", {22, 0}, NotShown, 1, {40}, Deg},
    {"41 (neck sidebend) = ", {23, 0}, NotShown, 1, {41}, Raw},
    {"42 (trunk deg) = ", {24, 0}, NotShown, 1, {42}, Deg},
    {"43 (trunk pos) = ", {25, 0}, NotShown, 1, {43}, Raw},
    {"44 (trunk twist deg) = ", {26, 0}, NotShown, 1, {44}, Deg},
    {"45 (trunk twist) = ", {27, 0}, NotShown, 1, {45}, Raw},
    {"46 (trunk sidebend deg) = ", {28, 0}, NotShown, 1, {46}, Deg},
    {"47 (trunk sidebend) = ", {29, 0}, NotShown, 1, {47}, Raw},
    {"48 (leg unbalanced) = ", {0, 40}, {0, 0}, 1, {48}, Raw},
    {"49 (RULA neck trunk leg) = ", {1, 40}, {1, 0}, 1, {49}, Raw},
    {"50 (center muscle use) = ", {2, 40}, {2, 0}, 1, {50}, Raw},
    {"51 (center load index) = ", {3, 40}, {3, 0}, 1, {51}, Raw},
    {"52:53 (RULA) = ", {4, 40}, {4, 0}, 2, {52, 53}, Raw},
    {"54 (prev frame foot) = ", {5, 40}, {5, 0}, 1, {54}, Raw},
    {"55 (curr foot) = ", {6, 40}, {6, 0}, 1, {55}, Raw},
    {"56 (last ft proj mm) = ", {7, 40}, {7, 0}, 1, {56}, Mm},
    {"57 (curr ft proj mm) = ", {8, 40}, {8, 0}, 1, {57}, Mm},
    {"58 (footstep dist mm) = ", {9, 40}, {9, 0}, 1, {58}, Mm},
    {"59:60:61 (prev frame lft ft pos mm) = ", {10, 40}, {10, 0}, 3, {59, 60, 61}, Mm},
    {"62:63:64 (prev frame rgt ft pos mm) = ", {12, 40}, {12, 0}, 3, {62, 63, 64}, Mm},
    {"65:66:67 (begin task midfeet mm) = ", {14, 40}, {14, 0}, 3, {65, 66, 67}, Mm},
    {"68:69:70 (curr midfeet mm) = ", {16, 40}, {16, 0}, 3, {68, 69, 70}, Mm},
    {"71 (travel dist mm) = ", {18, 40}, {18, 0}, 1, {71}, Mm},
    {"72:73 (horiz hnd dist mm) = ", {19, 40}, {19, 0}, 2, {72, 73}, Mm},
    {"74 (horiz hand displace mm) = ", {20, 40}, {20, 0}, 1, {74}, Mm},
    {"75 (horiz wrist load N) = ", {21, 40}, {21, 0}, 1, {75}, Raw},
    {"76:77 (hand height mm) = ", {22, 40}, {22, 0}, 2, {76, 77}, Mm},
    {"78 (vert hand displace mm) = ", {23, 40}, {23, 0}, 1, {78}, Mm},
    {"79 (vert wrist load N) = ", {24, 40}, {24, 0}, 1, {79}, Raw},
    {"80 (task) = ", {25, 40}, {25, 0}, 1, {80}, Raw},
    {"81 (gender) = ", {26, 40}, {26, 0}, 1, {81}, Raw},
    {"82 (task period s) = ", {27, 40}, {27, 0}, 1, {82}, Raw},
    {"83 (work duration s) = ", {28, 40}, {28, 0}, 1, {83}, Raw},
    {"84:85 (asymmetry deg) = ", {29, 40}, {29, 0}, 2, {84, 85}, Deg},
    {"86 (coupling quality) = ", NotShown, {0, 40}, 1, {86}, Raw},
    {"87 (SNOOK prf) = ", NotShown, {1, 40}, 1, {87}, Raw},
    {"88:89 (NIOSH AL N) = ", NotShown, {2, 40}, 2, {88, 89}, Raw},
    {"90:91 (NIOSH MPL N) = ", NotShown, {3, 40}, 2, {90, 91}, Raw},
    {"92:93 (NIOSH RWL N) = ", NotShown, {4, 40}, 2, {92, 93}, Raw},
    {"94:95 (NIOSH LI prf) = ", NotShown, {5, 40}, 2, {94, 95}, Raw},
    {"96 (age yr) = ", NotShown, {6, 40}, 1, {96}, Raw},
    {"97 (heat stress index) = ", NotShown, {7, 40}, 1, {97}, Raw},
    {"98 (injury history index) = ", NotShown, {8, 40}, 1, {98}, Raw},
    {"99 (body fat prf) = ", NotShown, {9, 40}, 1, {99}, Raw},
    {"100 (body muscle prf) = ", NotShown, {10, 40}, 1, {100}, Raw},
    {"101 (body weight N) = ", NotShown, {11, 40}, 1, {101}, Raw},
};

namespace {

// The label begins with its measure indices joined by ':', then " (", and ends with " = ".
constexpr bool labelNamesMeasures(const ReportLine& line) {
    // `s` moves through the index list at the start of the label. For "59:60:61 (prev ..." it
    // reads 59, 60 and 61 in turn, comparing each with measures[k], and stops at the blank before
    // the bracket.
    const char* s = line.label;
    for (int32_t k = 0; k < line.measureCount; ++k) {
        // The first index has no separator, so the short circuit leaves `s` in place for k = 0.
        // For later indices the same test also steps over the colon.
        if (k > 0 && *s++ != ':') return false;
        // At least one digit is required; without this test an absent number would read as 0 and
        // pass as measure 0.
        if (*s < '0' || *s > '9') return false;
        int32_t value = 0;
        while (*s >= '0' && *s <= '9') value = value * 10 + (*s++ - '0');
        if (value != line.measures[k]) return false;
    }
    // s[1] is read only when s[0] is a blank, so a label that ends after its indices is rejected
    // without reading past its terminator.
    if (s[0] != ' ' || s[1] != '(') return false;
    int32_t length = 0;
    while (line.label[length] != 0) ++length;
    // The length test comes first, so the three indices counted back from the end cannot be
    // negative. The closing blank matters because drawReportLine prints a one- or two-value line's
    // numbers directly behind the label.
    return length >= 3 && line.label[length - 3] == ' ' && line.label[length - 2] == '=' &&
           line.label[length - 1] == ' ';
}

// Every measure is printed once, in index order, and the places follow the two-column layout: posture
// on the left of view 1; footsteps and task on the right of view 1 and the left of view 2 (three-value
// lines take two rows); limits and worker on the right of view 2. Each column ends where it must.
constexpr bool tableFollowsLayout() {
    // Runs across all lines and not per group, so a skipped, repeated or swapped measure fails at
    // the first line where the sequence breaks.
    int32_t nextMeasure = 0;
    int32_t nextRow[3] = {0, 0, 0};  // per group of labels: 0-47, 48-85, 86-101
    for (const ReportLine& line : ReportLines) {
        if (!labelNamesMeasures(line) || line.measureCount < 1 || line.measureCount > 3) return false;
        for (int32_t k = 0; k < line.measureCount; ++k)
            if (line.measures[k] != nextMeasure++) return false;
        const int32_t first = line.measures[0];
        // The first measure alone picks the group, so a line must not straddle 47/48 or 85/86.
        const int32_t group = first < 48 ? 0 : first < 86 ? 1 : 2;
        const int32_t row = nextRow[group];
        // The extra row holds the values that drawReportLine puts below the label: the line for
        // 59:60:61 stands at row 10, so the next label must be at row 12.
        nextRow[group] += line.measureCount == 3 ? 2 : 1;
        const bool placed =
            group == 0   ? line.view1.row == row && line.view1.column == 0 && line.view2.row == -1
            : group == 1 ? line.view1.row == row && line.view1.column == 40 && line.view2.row == row &&
                               line.view2.column == 0
                         : line.view1.row == -1 && line.view2.row == row && line.view2.column == 40;
        if (!placed) return false;
    }
    // The left groups fill all 30 rows of the screen. In the second, 22 single-row lines and 4
    // double-row lines give 22 + 8 = 30.
    return nextMeasure == MeasureCount && nextRow[0] == 30 && nextRow[1] == 30 && nextRow[2] == 12;
}
// A mismatch between labels, indices and places stops the build, so the drawing code below does
// not check the table again at run time.
static_assert(tableFollowsLayout());

}  // namespace

int32_t shownValue(int32_t measure, ShownAs shownAs) {
    switch (shownAs) {
        case ShownAs::Degrees:
            // A quarter turn of 256 gives 256 * 90 >> 8 = 90. Rounding goes down, so 100 units
            // print as 35 and -1 prints as -1, not 0.
            return int32_t((int64_t(measure) * 90) >> 8);
        case ShownAs::Millimetres:
            return measure >> 4;
        case ShownAs::AsStored:
            break;
    }
    return measure;
}

void drawReportLine(Screen& screen, const ReportLine& line, const ErgonomicResults& measures,
                    ReportPlace place) {
    screen.TextCursor = place.row * 80 + place.column;
    drawText(screen, line.label, 0);
    // The four position lines leave no room behind their labels: the values go on the next row.
    if (line.measureCount == 3) screen.TextCursor = (place.row + 1) * 80 + place.column + 10;
    for (int32_t k = 0; k < line.measureCount; ++k) {
        if (k > 0) drawText(screen, ": ", 0);
        drawNumber(screen, shownValue(measures[line.measures[k]], line.shownAs));
    }
}

void drawReportLines(Screen& screen, const ErgonomicResults& measures, int32_t reportView) {
    if (reportView != 1 && reportView != 2) return;
    // The table lists the lines in drawing order with each view's places, so view 1 prints its posture
    // column and then footsteps and task at column 40; view 2 prints those at column 0 and then limits.
    for (const ReportLine& line : ReportLines) {
        const ReportPlace place = reportView == 1 ? line.view1 : line.view2;
        if (place.row >= 0) drawReportLine(screen, line, measures, place);
    }
}
