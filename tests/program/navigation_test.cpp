// The end of the show ends the program: Esc on the index page runs the 48-frame dissolve, and
// vortane-headless stops after its last frame with status 0. (The page navigation itself is tested
// in-process, tests/unit/navigation_test.cpp.)
#include <gtest/gtest.h>

#include "run_headless.h"

namespace {

TEST(Navigation, EscOnTheIndexPageEndsThroughTheDissolve) {
    const HeadlessRun run = runHeadless("150 down Esc\n200 down Esc\n", {});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.lastFrame(), 248u);
    EXPECT_EQ(run.page[248], 1);
}

}  // namespace
