// The figure's skeleton: the fixed table of its 110 segments and the rest pose.
// Lengths in figure units (1/16 mm); table angles in 1/1024 turn, stored scaled to 2^26 per turn.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "figure/figure.h"

struct SkeletonRow {
    uint8_t parent;  // RootParent for the four roots
    int32_t length;
    int16_t restZ;  // rest angleZ, 1/1024 turn, signed
    int16_t restY;  // rest angleY; every rest angleX is 0
};

extern const std::array<SkeletonRow, SegmentCount> SkeletonTable;

// A table angle (1/1024 turn, any sign) in the stored form: its turn fraction times 65536, 0..2^26 - 1.
constexpr int32_t storedAngle(int32_t turn1024) { return int32_t((uint32_t(turn1024) & 1023u) << 16); }
