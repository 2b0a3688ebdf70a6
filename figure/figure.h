// Page 9, the human figure: its state and the hooks the presentation calls.
#pragma once
#include <cstdint>

struct Figure {
    int32_t reportView;  // 0 = figure only, 1 and 2 = the two report views
};

// Page-entry hook.
void resetFigure(Figure& figure);
// Moves and draws the figure for one frame.
void updateFigure(Figure& figure);
// Sets the camera's three rotation angles (1024 units per turn).
void setFigureCamera(Figure& figure, int32_t a, int32_t b, int32_t c);
