// Recordings with checkpoints: what a recorder writes reads back as the events and checkpoints of
// the frames it saw, and a player finds the first frame that differs.
#include "shell/input/recording.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/keys.h"
#include "shell/screen.h"
#include "tests/support/test_support.h"

namespace {

using input::Checkpoint;
using input::KeyEvent;

// A frame whose every byte tells its number, so no two frames of a test hash alike.
std::vector<uint8_t> frameOf(uint32_t frame) {
    return std::vector<uint8_t>(PictureBytes, uint8_t(frame * 7 + 1));
}

TEST(Recording, WritesEventsACheckpointEverySixtyFramesAndOneAtTheLast) {
    const TemporaryFolder folder;
    const std::string path = folder.file("s.keys");
    input::KeyRecording r;
    std::string error;
    ASSERT_TRUE(input::startRecording(r, path, "a test\nof two lines", error)) << error;
    for (uint32_t frame = 1; frame <= 130; ++frame) {
        input::recordFrame(r, frame, frameOf(frame).data());
        if (frame == 59) input::recordKey(r, frame, VkD, true);
        if (frame == 61) input::recordKey(r, frame, VkD, false);
    }
    ASSERT_TRUE(input::finishRecording(r, 130, frameOf(130).data(), error)) << error;

    std::vector<KeyEvent> events;
    std::vector<Checkpoint> checks;
    input::KeyScriptError readError;
    ASSERT_TRUE(input::loadKeyScript(path, events, checks, readError)) << readError.message;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].frame, 59u);
    EXPECT_EQ(events[1].frame, 61u);
    ASSERT_EQ(checks.size(), 3u);
    const uint32_t frames[3] = {60, 120, 130};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(checks[i].frame, frames[i]);
        EXPECT_EQ(checks[i].sha256, input::frameSha256(frameOf(frames[i]).data()));
    }
}

TEST(Recording, ALastFrameOnACheckpointGetsNoSecondOne) {
    const TemporaryFolder folder;
    const std::string path = folder.file("s.keys");
    input::KeyRecording r;
    std::string error;
    ASSERT_TRUE(input::startRecording(r, path, "", error)) << error;
    for (uint32_t frame = 1; frame <= 120; ++frame) input::recordFrame(r, frame, frameOf(frame).data());
    ASSERT_TRUE(input::finishRecording(r, 120, frameOf(120).data(), error)) << error;
    std::vector<KeyEvent> events;
    std::vector<Checkpoint> checks;
    input::KeyScriptError readError;
    ASSERT_TRUE(input::loadKeyScript(path, events, checks, readError)) << readError.message;
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[1].frame, 120u);
}

TEST(Recording, AFullDeviceIsAFailureWithItsReason) {
    input::KeyRecording r;
    std::string error;
    if (!input::startRecording(r, "/dev/full", "header", error)) {
        EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
        return;
    }
    input::recordKey(r, 1, VkD, true);
    EXPECT_FALSE(input::finishRecording(r, 1, frameOf(1).data(), error));
    EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
}

TEST(Recording, APlayerFindsTheFrameThatDiffers) {
    input::CheckpointPlayer player;
    player.checks = {{60, input::frameSha256(frameOf(60).data()), 1},
                     {120, input::frameSha256(frameOf(120).data()), 2}};
    for (uint32_t frame = 1; frame < 120; ++frame)
        ASSERT_TRUE(input::frameMatches(player, frame, frameOf(frame).data())) << frame;
    EXPECT_FALSE(input::frameMatches(player, 120, frameOf(121).data()));
    EXPECT_EQ(input::differsMessage(120), "frame 120 differs from the recording");
}

}  // namespace
