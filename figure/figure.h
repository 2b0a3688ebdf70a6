// Page 9's human figure: its state, its page-entry reset and where it stands and is seen from.
// Lengths and positions are figure units of 1/16 mm; joint angles have 2^26 units per turn, of which
// bits 16-25 are the 1024-per-turn angle the matrices take.
#pragma once
#include <cstdint>

#include "fixmath/matrix.h"

constexpr int32_t SegmentCount = 110;
constexpr uint8_t RootParent = 255;  // parent of a segment that hangs from the root point

struct Figure {
    int32_t angleZ[SegmentCount];           // joint angle about z
    int32_t angleY[SegmentCount];           // joint angle about y; the joint turns by minus this angle
    int32_t angleX[SegmentCount];           // twist about the segment's own length
    Matrix3x4 segmentMatrix[SegmentCount];  // segment frame in view space; origin = the joint it starts at
    uint8_t parent[SegmentCount];
    int32_t length[SegmentCount];
    int32_t rateZ[SegmentCount];  // added to the angles after each frame's kinematics
    int32_t rateY[SegmentCount];
    int32_t rateX[SegmentCount];
    uint8_t stepCounter;    // frames since the last pose was applied
    Matrix3x4 placement;    // root point in the world
    Matrix3x4 camera;       // camera rotation, translation 0
    uint8_t sequenceIndex;  // next character of the pose sequence, 0..33
};

// Page-entry reset: the rest pose, placement 3.2 m ahead, identity camera, sequence from the start.
// Rates, step counter and segment matrices carry over from the previous visit.
void resetFigure(Figure& figure);
// Sets the camera rotation from three angles of 1024 units per turn (twist a, b about y, c about z).
void setFigureCamera(Figure& figure, int32_t a, int32_t b, int32_t c);
// Moves the root point by `shift` (figure units, world axes), each coordinate wrapping at 32 bits.
void shiftPlacement(Figure& figure, const int32_t shift[3]);
