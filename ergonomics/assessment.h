// The second stage of the figure's frame: the ergonomic assessment, in its fixed order, and the
// report over the figure. It runs only in frames whose report view is not 0.
#pragma once
#include <cstdint>

#include "figure/figure.h"

// Which frame was assessed last, and in which view: for recorders such as vortane-headless.
struct AssessmentRecord {
    uint32_t frameCounter;  // the frame counter while it ran (the frame shows as this + 1)
    int32_t view;
    uint8_t valid;
};
extern AssessmentRecord lastAssessment;

// Posture, footsteps and walking, the task, the population share, the NIOSH limits, the worker,
// and the report.
void assessFigure(Figure& figure);
// Prints the measures of the current report view (1 or 2) over the figure.
void drawErgonomicReport(Figure& figure);
