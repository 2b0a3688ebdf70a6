// The choice between vsync and the timer, driven by simulated present intervals of real and
// misbehaving displays.
#include "shell/window/frame_pacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Twelve intervals of a display at `hertz`, jittered by +-3 % as real presents are.
std::vector<double> display(double hertz) {
    std::vector<double> intervals;
    for (int i = 0; i < 12; ++i) intervals.push_back((1.0 + (i % 3 - 1) * 0.03) / hertz);
    return intervals;
}

TEST(FramePacing, DisplayRates) {
    struct Case {
        const char* display;
        std::vector<double> intervals;
        bool vsync;
        uint32_t refreshesPerFrame;
    };
    std::vector<double> missedOne = display(60);
    missedOne[5] = 2.0 / 60;  // one refresh missed under load is still vsync
    std::vector<double> irregular;
    for (int i = 0; i < 12; ++i)
        irregular.push_back(i % 2 ? 0.004 : 0.029);  // a mean of 60 Hz, but no rhythm
    const Case cases[] = {
        {"50 Hz", display(50), false, 1},
        {"59.94 Hz", display(59.94), true, 1},
        {"60 Hz", display(60), true, 1},
        {"60 Hz, one refresh missed", missedOne, true, 1},
        {"75 Hz", display(75), false, 1},
        {"120 Hz", display(120), true, 2},
        {"144 Hz", display(144), false, 1},
        {"165 Hz", display(165), false, 1},
        {"240 Hz", display(240), true, 4},
        {"reports vsync but returns at once", std::vector<double>(12, 0.0002), false, 1},
        {"irregular", irregular, false, 1},
        {"too few presents to tell", std::vector<double>{1 / 60.0, 1 / 60.0}, false, 1},
    };
    for (const Case& c : cases) {
        const FramePacing pacing = choosePacing(c.intervals);
        EXPECT_EQ(pacing.vsync, c.vsync) << c.display;
        EXPECT_EQ(pacing.refreshesPerFrame, c.refreshesPerFrame) << c.display;
    }
}

}  // namespace
