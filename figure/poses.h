// The pose library and the pose sequence: key poses the figure glides between, one every 8 frames.
// Rates and angles are in figure angle units (2^26 per turn).
#pragma once
#include <cstdint>

#include "figure/figure.h"

// Six walking cycles, stand, crouch, stand; one character a pose, applied every 8 frames.
constexpr char PoseSequence[] = "012301230123012301230123ssjjssccss";
constexpr uint8_t PoseSequenceLength = 34;
static_assert(sizeof PoseSequence == PoseSequenceLength + 1);
constexpr uint8_t FramesPerPose = 8;

// The per-frame rate that takes `current` to `target` in 8 frames the shorter way round the circle.
int32_t rateToward(int32_t current, int32_t target);

// Restarts the step counter; if `key` names a pose ("0"-"3" walk, "s" and "j" stand, "c" crouch),
// sets every rate toward that pose's targets from the current angles. Other keys keep the rates.
void applyPose(Figure& figure, char key);

// One frame of the sequence: counts the frame and, on every eighth, applies the next pose. True when
// that pose was the last of the sequence, which starts again from its first.
bool stepPoseSequence(Figure& figure);
