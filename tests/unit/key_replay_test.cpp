// Replaying key events frame by frame: each frame's events in file order, none late, none twice.
#include "shell/input/key_replay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/input/key_names.h"
#include "shell/input/key_script.h"
#include "shell/keys.h"

namespace {

std::string shown(const std::vector<KeyChange>& keys) {
    std::string text;
    for (const KeyChange& k : keys)
        text +=
            std::string(text.empty() ? "" : " ") + (k.down ? "down " : "up ") + input::keyName(k.virtualKey);
    return text;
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
        std::vector<KeyChange> keys;
        input::replayKeys(replay, p.frame, keys);
        EXPECT_EQ(shown(keys), p.keys) << "frame " << p.frame;
    }
}

TEST(KeyReplay, AppendsBehindTheKeysAlreadyGathered) {
    input::KeyReplay replay = replayOf("1 down Left\n1 down Space\n2 up Space\n");
    std::vector<KeyChange> keys{{VkZ, true}};
    input::replayKeys(replay, 1, keys);
    EXPECT_EQ(shown(keys), "down Z down Left down Space");
    input::replayKeys(replay, 2, keys);
    EXPECT_EQ(shown(keys), "down Z down Left down Space up Space");
    uint32_t word = 0;
    for (const KeyChange& k : keys) word = applyKey(word, k.virtualKey, k.down);
    EXPECT_EQ(word, KeyLeftHeld | KeyLeftWins | KeyZPressed);
}

}  // namespace
