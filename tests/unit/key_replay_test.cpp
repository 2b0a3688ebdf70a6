// Replaying key events frame by frame: each frame's events in file order, none late, none twice.
#include "shell/input/key_replay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/input/key_names.h"
#include "shell/input/key_script.h"
#include "shell/keys.h"
#include "shell/screen.h"

namespace {

std::string delivered;

void record(uint32_t virtualKey, bool down) {
    delivered +=
        std::string(delivered.empty() ? "" : " ") + (down ? "down " : "up ") + input::keyName(virtualKey);
}

input::KeyReplay replayOf(const char* script) {
    input::KeyReplay replay;
    input::KeyScriptError error;
    EXPECT_TRUE(input::parseKeyScript(script, replay.events, error)) << error.message;
    return replay;
}

TEST(KeyReplay, DeliversEachFramesEventsInOrderAndNeverLate) {
    input::KeyReplay replay =
        replayOf("2 down A\n3 down Q\n2 up A\n5 down S\n2 down D\n5 up S\n6 down W\n9 up W\n");
    const struct {
        uint32_t frame;
        const char* keys;
    } pumps[] = {
        {1, ""},
        {2, "down A up A down D"},
        {2, ""},  // a second pump of one frame gets nothing more
        {4, ""},  // frame 3 was never pumped: its Q is passed over
        {5, "down S up S"},
        {3, ""},  // going back replays nothing
        {7, ""},  // frame 6's W is passed over
        {9, "up W"},
        {10, ""},
    };
    for (const auto& p : pumps) {
        delivered.clear();
        input::replayKeys(replay, p.frame, record);
        EXPECT_EQ(delivered, p.keys) << "frame " << p.frame;
    }
}

TEST(KeyReplay, FeedsTheKeyTableByDefault) {
    input::KeyReplay replay = replayOf("1 down Left\n1 down Space\n2 up Space\n");
    InputWord = 0;
    input::replayKeys(replay, 1);
    EXPECT_EQ(InputWord, KeyLeftHeld | KeyLeftWins | KeySpaceHeld);
    input::replayKeys(replay, 2);
    EXPECT_EQ(InputWord, KeyLeftHeld | KeyLeftWins);
    InputWord = 0;
}

}  // namespace
