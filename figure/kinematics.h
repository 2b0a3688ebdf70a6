// Forward kinematics of the figure, the camera and the stick-figure drawing.
// Points are view-space figure units (x right, y up, z away from the eye at the origin); the
// picture is 640 x 480 with the eye's axis through (320, 240) and a focal length of 320 pixels.
#pragma once
#include <cstdint>

#include "figure/figure.h"

// The origin of a segment: the joint it starts at.
void segmentOrigin(const Figure& figure, int32_t segment, int32_t point[3]);

// The end of a segment: its origin plus its length, rounded down to a multiple of 64, along its x axis.
void segmentEnd(const Figure& figure, int32_t segment, int32_t end[3]);

// The point 640 mm from a frame's origin along one of its axes (column 0, 1 or 2).
void axisEnd(const Matrix3x4& frame, int32_t column, int32_t end[3]);

// Picture column and row (row 0 at the bottom) of a point; false, and nothing written, if the
// point is at or behind the eye (z <= 0).
bool projectPoint(const int32_t point[3], int32_t& column, int32_t& row);

// Every segment matrix from the current angles through camera and placement, in segment order,
// each segment's angles advancing by its rates right after its matrix is made.
void computeSegmentMatrices(Figure& figure);

// The four blue reference axes, then the 110 red bones, into a 640 x 480 picture. A line with an
// end at or behind the eye is left out; lines leaving the window are clipped.
void drawFigure(const Figure& figure, uint8_t* picture);
