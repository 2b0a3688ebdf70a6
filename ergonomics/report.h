// The ergonomic report: the table of report lines and their printing over the figure in views 1 and 2.
#pragma once
#include <cstdint>

#include "ergonomics/measures.h"
#include "shell/screen.h"

// How a stored measure is printed.
enum class ShownAs : uint8_t {
    Degrees,      // 1024 units per turn to whole degrees: m * 90 >> 8, rounded toward minus infinity
    Millimetres,  // figure units (1/16 mm) to whole millimetres: m >> 4, rounded toward minus infinity
    AsStored,     // the measure itself
};

// Text cell of a label's first character in one view; row -1 = the view does not show the line.
struct ReportPlace {
    int8_t row;     // 0..29, 0 at the top
    int8_t column;  // 0..79
};

struct ReportLine {
    const char* label;     // begins with the indices of its measures, ends with a blank
    ReportPlace view1;     // posture | footsteps and task
    ReportPlace view2;     // footsteps and task | lifting limits and worker
    uint8_t measureCount;  // 1..3; a three-value line prints its values on the next row, 10 cells right
    uint8_t measures[3];   // indices of its measures, in the order of the label
    ShownAs shownAs;
};

constexpr int32_t ReportLineCount = 68;
// In drawing order: labels 0-47 (view 1, left), 48-85 (view 1 right, view 2 left), 86-101 (view 2 right).
extern const ReportLine ReportLines[ReportLineCount];

// The printed value of a stored measure. Degrees take the product in 64 bits, so every 32-bit
// measure converts without overflow (|m| * 90 / 256 < 2^31 always fits the result).
int32_t shownValue(int32_t measure, ShownAs shownAs);

// Prints one line through the screen's TextCursor: the label from `place`, then its values
// ("%d " each, ": " between two), style 0. TextCursor is left behind the last value.
void drawReportLine(Screen& screen, const ReportLine& line, const ErgonomicResults& measures,
                    ReportPlace place);

// Prints the report view `reportView` (1 or 2; any other view prints nothing) over the screen's FrameBuffer.
void drawReportLines(Screen& screen, const ErgonomicResults& measures, int32_t reportView);
