// Page 9, the human figure: its state and the hooks the presentation calls.
// Lengths and positions are figure units of 1/16 mm; joint angles have 2^26 units per turn, of which
// bits 16-25 are the 1024-per-turn angle the matrices take.
#pragma once
#include <cstdint>

#include "fixmath/matrix.h"

constexpr int32_t SegmentCount = 110;
constexpr uint8_t RootParent = 255;  // parent of a segment that hangs from the root point
constexpr int32_t MeasureCount = 102;

// Where the figure stage keeps its three points among the measures (x, y, z each).
constexpr int32_t PrevLeftFootMeasure = 59;      // left ankle (origin of segment 75), previous frame
constexpr int32_t PrevRightFootMeasure = 62;     // right ankle (origin of segment 78), previous frame
constexpr int32_t TaskStartMidfeetMeasure = 65;  // mid-ankle point when the pose sequence last wrapped
constexpr int32_t MeasuresClearedAtEntry = 92;   // measures 0-91 restart at every page entry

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
    uint8_t stepCounter;                     // frames since the last pose was applied
    Matrix3x4 placement;                     // root point in the world
    Matrix3x4 camera;                        // camera rotation, translation 0
    uint8_t sequenceIndex;                   // next character of the pose sequence, 0..33
    int32_t ErgonomicResults[MeasureCount];  // the assessment's measures, by index
    uint32_t inputCopy;                      // InputWord at the start of the frame
    int32_t reportView;                      // 0 = figure only, 1 and 2 = the two report views
};

// Page-entry hook: the rest pose, placement 3.2 m ahead, identity camera, sequence from the start.
// Rates, step counter and segment matrices carry over from the previous visit.
void resetFigure(Figure& figure);
// Per-frame hook: report-view keys, kinematics, one step of the angles and the pose sequence, and the
// drawing into the Screen's FrameBuffer.
void updateFigure(Figure& figure);
// Sets the camera rotation from three angles of 1024 units per turn (twist a, b about y, c about z).
void setFigureCamera(Figure& figure, int32_t a, int32_t b, int32_t c);
