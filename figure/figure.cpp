// The figure page's hooks. The skeleton, poses and drawing arrive with the figure model.
#include "figure/figure.h"

void resetFigure(Figure& figure) { figure.reportView = 0; }

void updateFigure(Figure&) {}

void setFigureCamera(Figure&, int32_t, int32_t, int32_t) {}
