// The landscape's controls and motion: turning and its run-out, coasting, the jump, the stereo
// toggle, the position clamp, and the page's warm-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "landscape/landscape_page.h"
#include "shell/keys.h"
#include "shell/screen.h"

namespace {

// The scene driven frame by frame with a given InputWord per frame.
class Landscape : public ::testing::Test {
  protected:
    void SetUp() override { initLandscapeScene(scene, *screen); }
    void step(uint32_t keys) { stepLandscapeScene(scene, *drawing, keys, random); }
    std::unique_ptr<Screen> screen = std::make_unique<Screen>();
    std::unique_ptr<SceneDrawing> drawing = std::make_unique<SceneDrawing>();
    RandomState random{0, 0};
    LandscapeScene scene{};
};

// The landscape page with a screen and a random stream of its own.
struct PageStage {
    Screen screen;
    RandomState random;
    LandscapePage page;
};

TEST_F(Landscape, StartsBeforeTheIslandLookingAtIt) {
    EXPECT_EQ(scene.posX, -134217728);
    EXPECT_EQ(scene.posY, 0);
    EXPECT_EQ(scene.heading, 0);
    EXPECT_EQ(scene.twoView, 0);
    EXPECT_EQ(scene.speckAge[3], 64);
    EXPECT_EQ(screen->keepHeldKeys, 1);
}

TEST_F(Landscape, ATurnKeyHeldForOneFrameTurnsOnAndRunsOut) {
    struct Case {
        uint32_t keys;
        std::vector<int32_t> headings;
    };
    const Case cases[] = {
        {KeyLeftHeld | KeyLeftWins,
         {15, 29, 42, 54, 65, 75, 84, 92, 99, 105, 110, 114, 117, 119, 120, 120, 120}},
        {KeyRightHeld, {1009, 995, 982, 970, 959, 949, 940, 932, 925, 919, 914, 910, 907, 905, 904, 904}},
        // Left pressed while Right is held: Left acts.
        {KeyLeftHeld | KeyRightHeld | KeyLeftWins, {15, 29, 42}},
        // Right pressed while Left is held: Right acts.
        {KeyLeftHeld | KeyRightHeld, {1009, 995}},
    };
    for (const Case& c : cases) {
        initLandscapeScene(scene, *screen);
        step(c.keys);
        std::vector<int32_t> headings{scene.heading};
        while (headings.size() < c.headings.size()) {
            step(0);
            headings.push_back(scene.heading);
        }
        EXPECT_EQ(headings, c.headings) << c.keys;
    }
}

TEST_F(Landscape, UpHeldForOneFrameMovesThenCoastsTwentyTwoFrames) {
    step(KeyUpHeld | KeyUpWins);
    int32_t x = -134217728 + 23 * 8 * 65536;
    EXPECT_EQ(scene.posX, x);
    // The key frame moves at speed 23, and the coast goes on from 22 down to 0, the last being a
    // frame without motion. At heading 0 all of it goes into x.
    for (int32_t speed = 22; speed >= 0; --speed) {
        step(0);
        x += speed * 8 * 65536;
        EXPECT_EQ(scene.posX, x) << "speed " << speed;
    }
    // One more frame at rest shows that the speed stops at 0 and does not run on into reverse.
    step(0);
    EXPECT_EQ(scene.posX, x);
    EXPECT_EQ(scene.posY, 0);
}

TEST_F(Landscape, SpaceJumpsTwentyTwoFrames) {
    std::vector<int32_t> expected;
    int32_t h = 0;
    for (int32_t rate = 352; rate >= -352; rate -= 32) expected.push_back(h += rate);  // frames 1-23
    ASSERT_EQ(expected.size(), 23u);
    EXPECT_EQ(expected[10], 2112);
    EXPECT_EQ(expected[11], 2112);
    EXPECT_EQ(expected[22], 0);

    // Tapped: frame 24 brings the rate to -384, and both rate and acceleration are reset.
    std::vector<int32_t> tapped;
    for (int frame = 1; frame <= 24; ++frame) {
        step(frame == 1 ? KeySpaceHeld : 0);
        tapped.push_back(scene.height);
    }
    std::vector<int32_t> tappedExpected = expected;
    tappedExpected.push_back(0);
    EXPECT_EQ(tapped, tappedExpected);
    EXPECT_EQ(scene.climbRate, 0);
    EXPECT_EQ(scene.climbAccel, 0);

    // Held: the next jump starts on frame 24, the first that begins on the ground.
    initLandscapeScene(scene, *screen);
    std::vector<int32_t> held;
    for (int frame = 1; frame <= 25; ++frame) {
        step(KeySpaceHeld);
        held.push_back(scene.height);
    }
    std::vector<int32_t> heldExpected = expected;
    heldExpected.push_back(352);
    heldExpected.push_back(672);
    EXPECT_EQ(held, heldExpected);
}

TEST_F(Landscape, SpaceInTheAirChangesNothing) {
    step(KeySpaceHeld);
    step(0);
    // After two frames the rate is 320 and the height 352 + 320 = 672. The next frame must give
    // 288 and 960, as it would without the key; a restarted jump would show a rate of 352.
    const int32_t climb = scene.climbRate, height = scene.height;
    step(KeySpaceHeld);
    EXPECT_EQ(scene.climbRate, climb - 32);
    EXPECT_EQ(scene.height, height + climb - 32);
}

TEST_F(Landscape, ZTogglesTheStereoPairOncePerPress) {
    step(KeyZPressed);
    EXPECT_EQ(scene.twoView, 1);
    step(0);
    EXPECT_EQ(scene.twoView, 1);
    step(KeyZPressed);
    EXPECT_EQ(scene.twoView, 0);
}

// Heading 128 is an eighth of the 1024-step turn, so x and y grow together. At the 23 * 8 * 65536
// of a first Up frame, each axis gains about 8.5 million a frame and covers the 40000000 in about
// five, leaving the other frames to push against the limit.
TEST_F(Landscape, FlyingFarStopsAtThePositionClamp) {
    scene.heading = 128;  // between +x and +y
    scene.posX = scene.posY = PositionLimit - 40000000;
    for (int frame = 0; frame < 8; ++frame) step(KeyUpHeld | KeyUpWins);
    EXPECT_EQ(scene.posX, PositionLimit);
    EXPECT_EQ(scene.posY, PositionLimit);
    // 128 + 512 is half a turn further, which tests the negative limit on both axes.
    scene.heading = 640;  // the other way
    scene.posX = scene.posY = -PositionLimit + 40000000;
    for (int frame = 0; frame < 8; ++frame) step(KeyUpHeld | KeyUpWins);
    EXPECT_EQ(scene.posX, -PositionLimit);
    EXPECT_EQ(scene.posY, -PositionLimit);
}

TEST(LandscapePage, SixtyThreeWarmupFramesThenTheScene) {
    const auto stage = std::make_unique<PageStage>();
    Screen& screen = stage->screen;
    LandscapePage& page = stage->page;
    enterLandscape(page, screen);
    for (int frame = 1; frame <= 63; ++frame) {
        landscapeFrame(page, screen, stage->random);
        ASSERT_EQ(page.scene.frameCount, 0) << "warm-up frame " << frame;
    }
    // The warm-up picture is blue noise only.
    for (size_t i = 0; i < PictureBytes; i += 3)
        ASSERT_TRUE(screen.FrameBuffer[i + 1] == 0 && screen.FrameBuffer[i + 2] == 0);
    landscapeFrame(page, screen, stage->random);
    EXPECT_EQ(page.scene.frameCount, 1);
    EXPECT_EQ(page.creature.clock, 1);
}

TEST(LandscapePage, TheRendererNeverTouchesRowsZeroAndFourHundredSeventyNine) {
    const auto stage = std::make_unique<PageStage>();
    Screen& screen = stage->screen;
    LandscapePage& page = stage->page;
    enterLandscape(page, screen);
    for (int frame = 1; frame <= 63; ++frame) landscapeFrame(page, screen, stage->random);
    std::vector<uint8_t> bottom(screen.FrameBuffer, screen.FrameBuffer + PictureRowBytes);
    for (int frame = 0; frame < 4; ++frame)
        stepLandscapeScene(page.scene, page.drawing, frame == 1 ? KeyZPressed : 0, stage->random);
    EXPECT_TRUE(std::equal(bottom.begin(), bottom.end(), screen.FrameBuffer));
}

}  // namespace
