// Footsteps, the mid-feet points, walking with Space and the travel distance of the figure page.
#include "ergonomics/footsteps.h"

#include "figure/kinematics.h"
#include "shell/keys.h"

namespace {

constexpr int32_t RightPelvis = 70, LeftHip = 71, RightHip = 72, LeftAnkle = 75, RightAnkle = 78;
constexpr int32_t LongestTravel = 0x7FFFFFFC;  // the largest measure with its two lowest bits 0

// A long walk with Space carries every position past the 32-bit range; the arithmetic then wraps
// as 32-bit values do and never overflows.
inline int32_t wrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t wrapSub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
inline uint32_t wrapMul(int32_t a, int32_t b) { return uint32_t(a) * uint32_t(b); }

inline int32_t originOf(const Figure& f, int32_t segment, int32_t axis) {
    return f.segmentMatrix[segment].m[4 * axis + 3];
}
inline int32_t pelvisAxis(const Figure& f, int32_t column, int32_t axis) {
    return f.segmentMatrix[RightPelvis].m[4 * axis + column];
}

// The ankle's offset from its hip along the pelvis's up axis (column 1): the lower the ankle
// hangs, the more negative.
int32_t heightFromHip(const Figure& f, int32_t ankle, int32_t hip) {
    uint32_t sum = 0;
    for (int32_t k = 0; k < 3; ++k)
        sum += wrapMul(wrapSub(originOf(f, ankle, k), originOf(f, hip, k)) >> 2, pelvisAxis(f, 1, k) >> 4);
    return int32_t(sum);
}

// One coordinate of the point halfway between the ankles.
int32_t midfeet(const Figure& f, int32_t axis) {
    return wrapAdd(originOf(f, LeftAnkle, axis), originOf(f, RightAnkle, axis)) >> 1;
}

// floor(sqrt(n)) for n below 2^62, which keeps every trial square inside 64 bits.
uint32_t isqrt64(uint64_t n) {
    uint32_t root = 0;
    for (int32_t k = 31; k >= 0; --k) {
        const uint64_t trial = uint64_t(root) | (uint64_t(1) << k);
        if (trial * trial <= n) root = uint32_t(trial);
    }
    return root;
}

}  // namespace

int32_t footProjection(const Figure& figure, int32_t ankle, int32_t hip) {
    uint32_t sum = 0;
    for (int32_t k = 0; k < 3; ++k)
        sum += wrapMul(wrapSub(originOf(figure, ankle, k), originOf(figure, hip, k)) >> 8,
                       pelvisAxis(figure, 2, k) >> 2);
    return int32_t(sum) >> 6;
}

int32_t travelDistance(const int32_t from[3], const int32_t to[3]) {
    // In 64 bits the distance stays exact beyond 16 m, where a 32-bit sum of squares would wrap.
    uint64_t sum = 0;
    for (int32_t k = 0; k < 3; ++k) {
        const int64_t d = (int64_t(to[k]) - int64_t(from[k])) >> 2;  // |d| <= 2^30
        sum += uint64_t(d * d);
    }
    const uint32_t root = isqrt64(sum);
    return root > uint32_t(LongestTravel >> 2) ? LongestTravel : int32_t(root << 2);
}

void recordPreviousFeet(const Figure& figure, ErgonomicResults& m) {
    segmentOrigin(figure, LeftAnkle, &m[PrevLeftFootMeasure]);
    segmentOrigin(figure, RightAnkle, &m[PrevRightFootMeasure]);
}

void recordTaskStart(const Figure& figure, ErgonomicResults& m) {
    for (int32_t k = 0; k < 3; ++k) m[TaskStartMidfeetMeasure + k] = midfeet(figure, k);
}

void trackFootsteps(Figure& figure, uint32_t input, ErgonomicResults& m) {
    // The standing foot hangs further below its hip; equal heights count as the right foot.
    m[PrevStandingFootMeasure] = m[StandingFootMeasure];
    const bool leftStands =
        heightFromHip(figure, LeftAnkle, LeftHip) < heightFromHip(figure, RightAnkle, RightHip);
    m[StandingFootMeasure] = leftStands ? 1 : 0;

    // At a change the foot that stood has finished its footstep: how far it went back under its hip
    // since its stance began; the foot that takes over starts its own.
    const int32_t before = m[PrevStandingFootMeasure], now = m[StandingFootMeasure];
    if (before == 1 && now == 0) {
        m[StanceEndMeasure] = footProjection(figure, LeftAnkle, LeftHip);
        m[FootstepMeasure] = wrapSub(m[StanceEndMeasure], m[StanceStartMeasure]);
        m[StanceStartMeasure] = footProjection(figure, RightAnkle, RightHip);
    } else if (before == 0 && now == 1) {
        m[StanceEndMeasure] = footProjection(figure, RightAnkle, RightHip);
        m[FootstepMeasure] = wrapSub(m[StanceEndMeasure], m[StanceStartMeasure]);
        m[StanceStartMeasure] = footProjection(figure, LeftAnkle, LeftHip);
    }

    for (int32_t k = 0; k < 3; ++k) m[MidfeetMeasure + k] = midfeet(figure, k);

    // Walking: the body moves back over the standing foot by what the pose moved that foot this
    // frame. The shift lands in the placement unrotated, so the figure can leave the window and come
    // toward (and past) the eye; the placement wraps at 32 bits on a walk long enough.
    if (input & KeySpaceHeld) {
        const int32_t previous = leftStands ? PrevLeftFootMeasure : PrevRightFootMeasure;
        const int32_t ankle = leftStands ? LeftAnkle : RightAnkle;
        int32_t shift[3];
        for (int32_t k = 0; k < 3; ++k) shift[k] = wrapSub(m[previous + k], originOf(figure, ankle, k));
        shiftPlacement(figure, shift);
    }

    m[TravelDistanceMeasure] = travelDistance(&m[TaskStartMidfeetMeasure], &m[MidfeetMeasure]);
}
