// The figure's feet: which foot carries the body, the footstep it made, the mid-feet point, walking
// while Space is held and the travel distance since the pose sequence last began. Positions and
// distances are view-space figure units (1/16 mm); a standing foot is 1 for the left, 0 for the right.
#pragma once
#include <cstdint>

#include "figure/figure.h"

constexpr int32_t PrevStandingFootMeasure = 54;
constexpr int32_t StandingFootMeasure = 55;
constexpr int32_t StanceStartMeasure = 56;  // projection of the standing foot when its stance began
constexpr int32_t StanceEndMeasure = 57;    // projection of the foot whose stance ended last
constexpr int32_t FootstepMeasure = 58;
constexpr int32_t MidfeetMeasure = 68;  // x, y, z
constexpr int32_t TravelDistanceMeasure = 71;

// Signed distance of the origin of `ankle` from the origin of `hip` along the pelvis's z axis
// (column 2 of the right pelvis half, segment 70), positive toward the figure's back.
int32_t footProjection(const Figure& figure, int32_t ankle, int32_t hip);

// Distance from `from` to `to`, in figure units with the two lowest bits 0; exact for any two
// 32-bit points, and 2^31 - 4 for distances beyond what a measure holds.
int32_t travelDistance(const int32_t from[3], const int32_t to[3]);

// Measures 54-58 and 68-71 from this frame's segment matrices; while inputCopy holds Space, moves
// the placement translation so the standing ankle returns to where the previous frame had it.
void trackFootsteps(Figure& figure);
