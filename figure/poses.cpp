// The key poses, the rate rule that glides toward them and the stepping through the pose sequence.
#include "figure/poses.h"

#include "figure/skeleton.h"

namespace {

enum JointAngle : uint8_t { AngleZ, AngleY, AngleX };

// Pose columns: the four walking phases, stand, crouch.
constexpr int32_t PoseCount = 6;
constexpr int32_t StandPose = 4, CrouchPose = 5;

// The targets where a pose leaves the rest pose, in 1/1024 turn; every other target is the rest angle.
struct PoseTarget {
    uint8_t segment;
    JointAngle angle;
    int16_t target[PoseCount];  // "0", "1", "2", "3", stand, crouch
};

constexpr PoseTarget PoseTargets[] = {
    {1, AngleY, {-25, -25, -25, -25, 0, -132}},    // neck 1: head tipped forward
    {3, AngleY, {0, 0, 0, 0, 0, 128}},             // spine 1: trunk leans forward
    {4, AngleY, {20, 0, 20, 30, 0, 0}},            // right upper arm swings
    {6, AngleY, {20, 30, 20, 0, 0, 0}},            // left upper arm
    {8, AngleY, {-40, -50, -40, -15, 0, 0}},       // right elbow
    {8, AngleX, {256, 256, 256, 256, 0, 0}},       // right hand turned
    {10, AngleY, {-40, -15, -40, -50, 0, 0}},      // left elbow
    {10, AngleX, {-256, -256, -256, -256, 0, 0}},  // left hand turned
    {71, AngleY, {-100, -50, 0, 0, 0, -256}},      // left hip
    {72, AngleY, {0, 0, -100, -50, 0, -256}},      // right hip
    {73, AngleY, {200, 0, 0, 100, 0, 256}},        // left knee
    {74, AngleY, {0, 100, 200, 0, 0, 256}},        // right knee
};

// Column of the pose a character names, -1 for none.
int32_t poseColumn(char key) {
    if (key >= '0' && key <= '3') return key - '0';
    if (key == 's' || key == 'j') return StandPose;
    if (key == 'c') return CrouchPose;
    return -1;
}

int32_t& angleOf(Figure& figure, JointAngle angle, int32_t segment) {
    if (angle == AngleZ) return figure.angleZ[segment];
    if (angle == AngleY) return figure.angleY[segment];
    return figure.angleX[segment];
}

int32_t& rateOf(Figure& figure, JointAngle angle, int32_t segment) {
    if (angle == AngleZ) return figure.rateZ[segment];
    if (angle == AngleY) return figure.rateY[segment];
    return figure.rateX[segment];
}

}  // namespace

int32_t rateToward(int32_t current, int32_t target) {
    const int32_t rate = int32_t(uint32_t(target) - uint32_t(current)) >> 3;
    // More than half a turn the other way round: an eighth of a turn less per frame lands on the
    // same angle one turn away.
    if (rate > 4194304) return rate - 8388608;
    if (rate < -4194304) return rate + 8388608;
    return rate;
}

void applyPose(Figure& figure, char key) {
    figure.stepCounter = 0;
    const int32_t column = poseColumn(key);
    if (column < 0) return;
    for (int32_t i = 0; i < SegmentCount; ++i) {
        const SkeletonRow& row = SkeletonTable[size_t(i)];
        figure.rateZ[i] = rateToward(figure.angleZ[i], storedAngle(row.restZ));
        figure.rateY[i] = rateToward(figure.angleY[i], storedAngle(row.restY));
        figure.rateX[i] = rateToward(figure.angleX[i], 0);
    }
    for (const PoseTarget& t : PoseTargets) {
        rateOf(figure, t.angle, t.segment) =
            rateToward(angleOf(figure, t.angle, t.segment), storedAngle(t.target[column]));
    }
}

bool stepPoseSequence(Figure& figure) {
    ++figure.stepCounter;
    if (figure.stepCounter < FramesPerPose) return false;
    applyPose(figure, PoseSequence[figure.sequenceIndex]);
    figure.sequenceIndex = uint8_t((figure.sequenceIndex + 1) % PoseSequenceLength);
    return figure.sequenceIndex == 0;
}
