// The figure's feet: which foot carries the body, the footstep it made, the mid-feet point, walking
// while Space is held and the travel distance since the pose sequence last began. Positions and
// distances are view-space figure units (1/16 mm); a standing foot is 1 for the left, 0 for the right.
#pragma once
#include <cstdint>

#include "ergonomics/measures.h"
#include "figure/figure.h"

// Signed distance of the origin of `ankle` from the origin of `hip` along the pelvis's z axis
// (column 2 of the right pelvis half, segment 70), positive toward the figure's back.
int32_t footProjection(const Figure& figure, int32_t ankle, int32_t hip);

// Distance from `from` to `to`, in figure units with the two lowest bits 0; exact for any two
// 32-bit points, and 2^31 - 4 for distances beyond what a measure holds.
int32_t travelDistance(const int32_t from[3], const int32_t to[3]);

// Measures 59-64: both ankles as the segment matrices show them, before this frame's kinematics
// makes the matrices anew.
void recordPreviousFeet(const Figure& figure, ErgonomicResults& measures);

// Measures 65-67: the mid-ankle point of the matrices, where the task starts when the pose
// sequence wraps.
void recordTaskStart(const Figure& figure, ErgonomicResults& measures);

// Measures 54-58 and 68-71 from this frame's segment matrices; while `input` (the frame's InputWord)
// holds Space, moves the placement so the standing ankle returns to where the previous frame had it.
void trackFootsteps(Figure& figure, uint32_t input, ErgonomicResults& measures);
