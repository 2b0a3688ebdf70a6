// Whole-picture operations: copies, blends, tints and the darkening step.
#include "raster/picture_ops.h"

#include "shell/screen.h"

void fadeStep(uint8_t* picture) {
    for (size_t i = 0; i < PictureBytes; ++i) picture[i] = picture[i] > 7 ? uint8_t(picture[i] - 8) : 0;
}
