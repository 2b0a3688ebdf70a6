// The window's player: pause and single steps, the lines it draws over the picture, the text face
// they are drawn in, and a key session's take-over and checkpoints.
#include "shell/window/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "raster/glyph_table.h"
#include "shell/input/key_script.h"
#include "shell/input/recording.h"
#include "shell/keys.h"
#include "shell/screen.h"
#include "shell/window/key_session.h"
#include "shell/window/overlay_text.h"
#include "shell/window/window_options.h"
#include "tests/support/test_support.h"

namespace {

// The player's state is the program's: each test leaves it running, as it found it.
TEST(Player, PausesAndLetsOneStepThroughPerPress) {
    struct Step {
        const char* what;
        std::vector<PlayerKey> keys;
        std::vector<bool> holds;  // what playerHoldsFrame says, call after call
    };
    using K = PlayerKey;
    const Step steps[] = {
        {"running", {}, {false, false}},
        {"P pauses", {K::Pause}, {true, true}},
        {"'.' lets one step through", {K::Step}, {false, true, true}},
        {"two presses, two steps", {K::Step, K::Step}, {false, false, true}},
        {"P goes on and forgets the steps asked", {K::Step, K::Pause}, {false, false}},
        {"'.' pauses a running show without a step", {K::Step}, {true, true}},
        {"the overlays leave the pause alone", {K::Help, K::Info, K::Help, K::Info}, {true}},
        {"P goes on", {K::Pause}, {false}},
    };
    for (const Step& step : steps) {
        for (PlayerKey key : step.keys) playerKey(key);
        for (size_t i = 0; i < step.holds.size(); ++i)
            EXPECT_EQ(playerHoldsFrame(), step.holds[i]) << step.what << ", call " << i;
    }
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(Player, OverlayListsTheKeysThePauseTheFrameAndTheNotices) {
    ASSERT_TRUE(playerOverlay().empty());
    playerFrameShown(42);
    playerPageProbe = [] { return int32_t(3); };
    playerKey(PlayerKey::Help);
    size_t helpLines = 0;
    while (PlayerHelpLines[helpLines]) ++helpLines;
    EXPECT_EQ(playerOverlay().size(), helpLines);
    playerKey(PlayerKey::Help);
    playerKey(PlayerKey::Info);
    ASSERT_EQ(playerOverlay().size(), 1u);
    EXPECT_EQ(playerOverlay()[0].rfind("frame 42  page 3  ", 0), 0u) << playerOverlay()[0];
    playerKey(PlayerKey::Info);
    playerKey(PlayerKey::Pause);
    playerNotice("a notice");
    const std::vector<std::string> lines = playerOverlay();
    EXPECT_TRUE(has(lines, "paused at frame 42: '.' one frame on, P goes on")) << lines.size();
    EXPECT_TRUE(has(lines, "a notice"));
    playerKey(PlayerKey::Pause);
    playerPageProbe = nullptr;
}

TEST(OverlayText, DrawsTheGlyphsOpaqueOnATranslucentBox) {
    const std::vector<std::string> lines = {"Ig", "\x01"};  // a byte without a glyph of its own shows '?'
    const OverlayImage image = drawOverlayText(lines, 640, 480);
    ASSERT_EQ(image.width, 2 * 8 + 2 * OverlayMargin);
    ASSERT_EQ(image.height, 2 * 16 + 2 * OverlayMargin);
    size_t inked = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const int row = (y - OverlayMargin) / 16, column = (x - OverlayMargin) / 8;
            bool ink = false;
            if (y >= OverlayMargin && x >= OverlayMargin && row < 2 && column < 2 &&
                size_t(column) < lines[size_t(row)].size()) {
                const int code = row == 0 ? lines[0][size_t(column)] : '?';
                ink =
                    (GlyphTable[code * 16 + 15 - (y - OverlayMargin) % 16] >> ((x - OverlayMargin) % 8)) & 1;
            }
            const uint8_t* px = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
            const uint8_t colour = ink ? 255 : 0, alpha = ink ? 255 : OverlayBoxAlpha;
            ASSERT_TRUE(px[0] == colour && px[1] == colour && px[2] == colour && px[3] == alpha)
                << x << "," << y;
            inked += ink;
        }
    EXPECT_GT(inked, 40u);
    EXPECT_EQ(drawOverlayText(lines, 10, 480).width, 10);
    EXPECT_TRUE(drawOverlayText({}, 640, 480).rgba.empty());
}

// A played script with a checkpoint of frame 60 and events far ahead, opened as --play opens it.
class KeySession : public ::testing::Test {
  protected:
    void play(const std::string& script, uint32_t from = 0) {
        std::ofstream(folder.file("play.keys"), std::ios::binary) << script;
        WindowOptions& o = windowOptions();
        o = WindowOptions{};
        o.playPath = folder.file("play.keys");
        o.recordPath = folder.file("rec.keys");
        o.fromFrame = from;
        openKeySession();
    }
    void TearDown() override { windowOptions() = WindowOptions{}; }
    static std::vector<std::pair<uint32_t, bool>> pairs(const std::vector<KeyChange>& keys) {
        std::vector<std::pair<uint32_t, bool>> out;
        for (const KeyChange& k : keys) out.emplace_back(k.virtualKey, k.down);
        return out;
    }
    std::vector<std::pair<uint32_t, bool>> pump(uint32_t frame) {
        std::vector<KeyChange> keys;
        keySessionPump(frame, keys);
        return pairs(keys);
    }
    const TemporaryFolder folder;
    const std::vector<uint8_t> frame60 = std::vector<uint8_t>(PictureBytes, 60);
    const std::string check60 = input::formatCheckpoint(60, input::frameSha256(frame60.data())) + "\n";
};

using Keys = std::vector<std::pair<uint32_t, bool>>;

TEST_F(KeySession, AKeyDownTakesOverReleasingTheScriptsKeys) {
    play("10 down Up\n" + check60 + "70 check " + std::string(64, '0') + "\n900 up Up\n900 down D\n");
    EXPECT_EQ(pump(10), (Keys{{VkUp, true}}));
    std::vector<KeyChange> keys;
    EXPECT_TRUE(pump(20).empty());
    keyboardKey(VkLeft, false, keys);  // a release of a key pressed before: not the show's
    EXPECT_TRUE(keys.empty());
    keyboardKey(VkLeft, true, keys);
    EXPECT_EQ(pairs(keys), (Keys{{VkUp, false}, {VkLeft, true}}));
    sessionFrame(60, std::vector<uint8_t>(PictureBytes, 1).data());  // checks no more
    sessionFrame(70, frame60.data());
    EXPECT_TRUE(pump(900).empty());
    EXPECT_EQ(endKeySession(), 0);
    std::vector<input::KeyEvent> events;
    input::KeyScriptError error;
    ASSERT_TRUE(input::loadKeyScript(folder.file("rec.keys"), events, error)) << error.message;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(events[1].frame == 20 && events[1].virtualKey == VkUp && !events[1].down);
    EXPECT_TRUE(events[2].frame == 20 && events[2].virtualKey == VkLeft && events[2].down);
}

TEST_F(KeySession, AFrameThatDiffersEndsWithStatusThreeAndTheRunGoesOn) {
    play(check60 + "120 check " + std::string(64, '0') + "\n130 down D\n");
    sessionFrame(60, frame60.data());
    sessionFrame(120, frame60.data());
    EXPECT_EQ(pump(130), (Keys{{VkD, true}}));
    EXPECT_EQ(endKeySession(), 3);
    play(check60);
    sessionFrame(60, frame60.data());
    EXPECT_EQ(endKeySession(), 0);
}

TEST_F(KeySession, FromStepsOverTheFramesBeforeIt) {
    play("", 5);
    EXPECT_TRUE(sessionSkips(1) && sessionSkips(4) && sessionSkipsNext());
    sessionFrame(4, frame60.data());
    EXPECT_FALSE(sessionSkips(5) || sessionSkipsNext());
    EXPECT_EQ(endKeySession(), 0);
}

}  // namespace
