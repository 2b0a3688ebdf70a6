// Segment matrices from the joint angles, the figure camera and placement, projection and the
// stick-figure drawing.
#include "figure/kinematics.h"

#include "raster/lines.h"

namespace {

// One picture coordinate: point * 320 / z + 320, the product and the offset wrapping at 32 bits
// like the rest of the arithmetic (far points come out far off the window, never undefined).
int32_t projectAxis(int32_t value, int32_t z, uint32_t centre) {
    const int32_t scaled = int32_t(uint32_t(value) * 320u);
    return int32_t(uint32_t(scaled / z) + centre);
}

// Joins two points if both lie in front of the eye.
void drawSpan(uint8_t* picture, const int32_t from[3], const int32_t to[3], uint8_t blue, uint8_t green,
              uint8_t red) {
    int32_t x0, y0, x1, y1;
    if (!projectPoint(from, x0, y0) || !projectPoint(to, x1, y1)) return;
    drawLine(picture, x0, y0, x1, y1, blue, green, red);
}

inline int32_t advance(int32_t angle, int32_t rate) { return int32_t(uint32_t(angle) + uint32_t(rate)); }

// The reference axes: spine 4's and spine 1's y axes, the right pelvis half's own direction and its
// z axis; the posture measures take their bearings from these frames.
struct ReferenceAxis {
    int32_t segment, column;
};
constexpr ReferenceAxis ReferenceAxes[4] = {{17, 1}, {3, 1}, {70, 0}, {70, 2}};

}  // namespace

void segmentOrigin(const Figure& figure, int32_t segment, int32_t point[3]) {
    for (int32_t k = 0; k < 3; ++k) point[k] = figure.segmentMatrix[segment].m[4 * k + 3];
}

void segmentEnd(const Figure& figure, int32_t segment, int32_t end[3]) {
    const Matrix3x4& m = figure.segmentMatrix[segment];
    const int32_t reach = figure.length[segment] >> 6;
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t along = ((m.m[4 * k] >> 2) * reach) >> 8;
        end[k] = int32_t(uint32_t(along) + uint32_t(m.m[4 * k + 3]));
    }
}

void axisEnd(const Matrix3x4& frame, int32_t column, int32_t end[3]) {
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t along = ((frame.m[4 * k + column] >> 2) * 160) >> 8;
        end[k] = int32_t(uint32_t(along) + uint32_t(frame.m[4 * k + 3]));
    }
}

bool projectPoint(const int32_t point[3], int32_t& column, int32_t& row) {
    const int32_t z = point[2];
    if (z <= 0) return false;
    column = projectAxis(point[0], z, 320);
    row = projectAxis(point[1], z, 240);
    return true;
}

void computeSegmentMatrices(Figure& figure) {
    Matrix3x4 view, joint;
    matrixMultiply(view, figure.camera, figure.placement);
    matrixZero(joint);  // its translation stays 0; the angles rewrite only the rotation
    for (int32_t i = 0; i < SegmentCount; ++i) {
        matrixFromAngles(joint, figure.angleX[i] >> 16, figure.angleY[i] >> 16, figure.angleZ[i] >> 16);
        Matrix3x4& m = figure.segmentMatrix[i];
        const uint8_t p = figure.parent[i];
        if (p == RootParent) {
            matrixMultiply(m, view, joint);
        } else {
            matrixMultiply(m, figure.segmentMatrix[p], joint);
            int32_t start[3];
            segmentEnd(figure, p, start);
            for (int32_t k = 0; k < 3; ++k) m.m[4 * k + 3] = start[k];
        }
        // The matrices show the angles before this frame's step; the step shows next frame.
        figure.angleZ[i] = advance(figure.angleZ[i], figure.rateZ[i]);
        figure.angleY[i] = advance(figure.angleY[i], figure.rateY[i]);
        figure.angleX[i] = advance(figure.angleX[i], figure.rateX[i]);
    }
}

void drawFigure(const Figure& figure, uint8_t* picture) {
    for (const ReferenceAxis& axis : ReferenceAxes) {
        int32_t from[3], to[3];
        segmentOrigin(figure, axis.segment, from);
        axisEnd(figure.segmentMatrix[axis.segment], axis.column, to);
        drawSpan(picture, from, to, 255, 0, 0);
    }
    for (int32_t i = 0; i < SegmentCount; ++i) {
        int32_t from[3], to[3];
        segmentOrigin(figure, i, from);
        segmentEnd(figure, i, to);
        drawSpan(picture, from, to, 0, 0, 255);
    }
}

void setFigureCamera(Figure& figure, int32_t a, int32_t b, int32_t c) {
    matrixFromAngles(figure.camera, a, b, c);
}

void shiftPlacement(Figure& figure, const int32_t shift[3]) {
    for (int32_t k = 0; k < 3; ++k) {
        int32_t& t = figure.placement.m[4 * k + 3];
        t = int32_t(uint32_t(t) + uint32_t(shift[k]));
    }
}
