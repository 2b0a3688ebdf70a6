// The ergonomic assessment of the figure's frame, in its fixed order, and the report over the
// figure. The figure page runs it only in frames whose report view is not 0.
#pragma once
#include <cstdint>

#include "ergonomics/measures.h"
#include "figure/figure.h"
#include "shell/screen.h"

// Posture, footsteps and walking (Space in `input`, the frame's InputWord), the task, the
// population share, the NIOSH limits, the worker, and the report of `reportView` (1 or 2).
void assessFigure(Screen& screen, Figure& figure, uint32_t input, int32_t reportView,
                  ErgonomicResults& measures);
