// The figure page: its entry, the feet it records around the figure's kinematics, the task start at
// the sequence's wrap, the report-view keys, and the assessment and walking only in the report views.
#include "presentation/figure_page.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "figure/kinematics.h"
#include "shell/keys.h"
#include "shell/screen.h"

namespace {

Screen screen;  // static: what the page draws into and takes its keys and frame counter from

struct Point {
    int32_t x, y, z;
    bool operator==(const Point&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Point& p) {
    return os << '(' << p.x << ", " << p.y << ", " << p.z << ')';
}

Point origin(const Figure& f, int32_t segment) {
    const int32_t* m = f.segmentMatrix[segment].m;
    return {m[3], m[7], m[11]};
}

Point measurePoint(const ErgonomicResults& m, int32_t first) {
    return {m[first], m[first + 1], m[first + 2]};
}

// A page as at process start (all zero) after its entry.
FigurePage& firstVisit() {
    static FigurePage page;
    std::memset(&page, 0, sizeof page);
    enterFigurePage(page);
    return page;
}

// Frames of the figure and its assessment in one report view, as the keys leave it.
void frames(FigurePage& page, int32_t count, int32_t view = 0, uint32_t input = 0) {
    for (int32_t i = 0; i < count; ++i) {
        page.reportView = view;
        screen.InputWord = input;
        updateFigurePage(page, screen);
    }
    screen.InputWord = 0;
}

TEST(FigurePageEntry, RestartsTheFigureTheViewAndTheMeasuresOfAVisit) {
    static FigurePage page;
    std::memset(&page, 0x5A, sizeof page);
    enterFigurePage(page);
    EXPECT_EQ(page.reportView, 0);
    EXPECT_EQ(page.figure.sequenceIndex, 0);
    EXPECT_EQ(page.figure.placement.m[11], 51200);
    // The weight limits, the lifting indices and the worker carry over from the last visit.
    for (int32_t k = 0; k < MeasureCount; ++k)
        EXPECT_EQ(page.measures[k], k < WeightLimitMeasure ? 0 : 0x5A5A5A5A) << k;
}

TEST(FigurePageFeet, EachFrameRecordsTheAnklesThePreviousFrameLeft) {
    FigurePage& page = firstVisit();
    frames(page, 1);
    // On the visit's first frame the matrices are those of process start.
    EXPECT_EQ(measurePoint(page.measures, PrevLeftFootMeasure), (Point{0, 0, 0}));
    setFigureCamera(page.figure, 0, 20, 30);
    frames(page, 1);
    EXPECT_EQ(measurePoint(page.measures, PrevLeftFootMeasure), (Point{-2048, -18816, 51200}));
    EXPECT_EQ(measurePoint(page.measures, PrevRightFootMeasure), (Point{2048, -18816, 51200}));
    // A later visit's first frame takes them from the last visit's last frame.
    frames(page, 98);
    static Figure left;
    left = page.figure;
    enterFigurePage(page);
    frames(page, 1);
    EXPECT_EQ(measurePoint(page.measures, PrevLeftFootMeasure), origin(left, 75));
    EXPECT_EQ(measurePoint(page.measures, PrevRightFootMeasure), origin(left, 78));
    EXPECT_NE(origin(left, 75), origin(page.figure, 75));
}

TEST(FigurePageFeet, TheTaskStartsWhereTheSequenceWraps) {
    FigurePage& page = firstVisit();
    for (int32_t frame = 1; frame <= 300; ++frame) {
        frames(page, 1);
        if (frame < 272) {
            EXPECT_EQ(measurePoint(page.measures, TaskStartMidfeetMeasure), (Point{0, 0, 0})) << frame;
        }
        if (frame == 272) {
            EXPECT_EQ(page.figure.sequenceIndex, 0);
            // Halfway between the ankles of this frame's matrices, as the wrap found them.
            const Point l = origin(page.figure, 75), r = origin(page.figure, 78);
            const Point start = {(l.x + r.x) >> 1, (l.y + r.y) >> 1, (l.z + r.z) >> 1};
            EXPECT_EQ(measurePoint(page.measures, TaskStartMidfeetMeasure), start);
            EXPECT_NE(start, (Point{0, -18816, 51200}));  // not the rest pose's
        }
    }
    // Until the next wrap it stays.
    const Point l = origin(page.figure, 75), r = origin(page.figure, 78);
    EXPECT_NE(measurePoint(page.measures, TaskStartMidfeetMeasure),
              (Point{(l.x + r.x) >> 1, (l.y + r.y) >> 1, (l.z + r.z) >> 1}));
}

TEST(FigurePageView, ArrowKeysShiftTheViewForTheirFrame) {
    const struct {
        int32_t view;
        uint32_t input;
        int32_t shown;
    } cases[] = {
        {1, 0, 1},
        {1, KeyRightHeld, 2},
        {1, KeyLeftHeld, 0},
        {1, KeyLeftHeld | KeyRightHeld, 2},
        {1, KeyLeftHeld | KeyRightHeld | KeyLeftWins, 2},  // held bits decide, not who won
        {1, KeyUpHeld | KeyDownHeld, 0},
        {1, KeyDownHeld, 2},
        {1, KeyUpHeld, 0},
        {1, KeyLeftHeld | KeyDownHeld, 0},  // left-right beats up-down
        {2, KeyRightHeld, 0},
        {0, KeyLeftHeld, 2},
        {0, KeySpaceHeld | KeyDHeld, 0},
    };
    for (const auto& c : cases) {
        FigurePage& page = firstVisit();
        frames(page, 1, c.view, c.input);
        EXPECT_EQ(page.reportView, c.shown) << c.view << " " << c.input;
        // The view the keys leave decides whether the frame is assessed.
        EXPECT_EQ(page.lastAssessment.valid, c.shown != 0 ? 1 : 0) << c.view << " " << c.input;
    }
}

TEST(FigurePageAssessment, RunsAndWalksOnlyInTheReportViews) {
    FigurePage& page = firstVisit();
    screen.frameCounter = 700;
    frames(page, 30, 0, KeySpaceHeld);
    // Figure only: nothing measured, nothing recorded, and Space does not walk.
    EXPECT_EQ(page.lastAssessment.valid, 0);
    for (int32_t k = 0; k < MeasureCount; ++k) {
        if (k >= PrevLeftFootMeasure && k < MidfeetMeasure) continue;  // the feet the page records itself
        EXPECT_EQ(page.measures[k], 0) << k;
    }
    EXPECT_EQ(page.figure.placement.m[11], 51200);
    for (int32_t view : {1, 2}) {
        screen.frameCounter = 700 + uint32_t(view);
        frames(page, 1, view, KeySpaceHeld);
        EXPECT_EQ(page.lastAssessment.frameCounter, 700u + uint32_t(view));
        EXPECT_EQ(page.lastAssessment.view, view);
        EXPECT_EQ(page.lastAssessment.valid, 1);
        EXPECT_EQ(page.measures[LoadMeasure], 98);
        EXPECT_GE(page.measures[GrandScoreMeasure], 1);
        EXPECT_EQ(page.measures[BodyWeightMeasure], 800);
    }
    EXPECT_LT(page.figure.placement.m[11], 51200);  // the standing foot carried the body forward
    screen.frameCounter = 0;
}

TEST(FigurePageFrame, TheViewFollowsTheFrameCounterAndTheCameraTurns) {
    const struct {
        uint32_t counter;
        int32_t view;
    } cases[] = {{0, 0}, {255, 0}, {256, 1}, {600, 2}, {768, 0}, {4 * 256 + 5, 1}};
    Matrix3x4 camera;
    matrixZero(camera);  // the camera turns and never moves
    matrixFromAngles(camera, 0, 20, 30);
    for (const auto& c : cases) {
        FigurePage& page = firstVisit();
        screen.frameCounter = c.counter;
        figurePageFrame(page, screen);
        EXPECT_EQ(page.reportView, c.view) << c.counter;
        EXPECT_EQ(std::memcmp(&page.figure.camera, &camera, sizeof camera), 0) << c.counter;
    }
    screen.frameCounter = 0;
}

}  // namespace
