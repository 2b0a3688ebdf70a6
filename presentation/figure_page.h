// Page 9: the figure and its ergonomic assessment, composed into the page's frame, and the hooks the
// presentation calls.
#pragma once
#include <cstdint>

#include "ergonomics/measures.h"
#include "figure/figure.h"
#include "shell/screen.h"

// Which frame was assessed last, and in which view: for recorders such as vortane-headless.
struct AssessmentRecord {
    uint32_t frameCounter;  // the frame counter while it ran (the frame shows as this + 1)
    int32_t view;
    uint8_t valid;
};

struct FigurePage {
    Figure figure;
    ErgonomicResults measures;
    int32_t reportView;  // 0 = figure only, 1 and 2 = the two report views
    AssessmentRecord lastAssessment;
};

// The pause the page makes before each of its frames is shown.
constexpr uint32_t FigureFramePauseMs = 9;

// Page-entry hook: the figure's reset, the measures that restart at each visit, view 0.
void enterFigurePage(FigurePage& page);
// Per-frame hook (its pause is the caller's): a black picture, the figure and its assessment, then
// the view that follows the frame counter and the page's camera for the next frame.
void figurePageFrame(FigurePage& page, Screen& screen);
// The figure and its assessment alone: report-view keys, the previous feet, kinematics, the pose
// sequence and the drawing, then, in the report views, the assessment and its report.
void updateFigurePage(FigurePage& page, Screen& screen);
