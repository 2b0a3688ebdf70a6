// The show as a step function: shows in one process share nothing, a restart is a fresh start, and
// what each step hands the program (the frame, its number, the hold before it, the end).
#include "presentation/show.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/show_run.h"

namespace {

// What a run of a script alone shows in each frame.
struct FrameRecord {
    int32_t page;
    uint64_t fingerprint;
};

// Runs `script` alone to its end: every frame's record, and the SHA-256 of the frames the golden
// trace pins checked on the way.
std::vector<FrameRecord> runAlone(const std::string& script, const std::vector<GoldenFrame>& golden) {
    std::vector<FrameRecord> records;
    ShowRun run(scriptFile(script));
    for (;;) {
        const ShowFrame f = run.step();
        EXPECT_EQ(f.frame, records.size() + 1) << script;
        records.push_back({run.page(), frameFingerprint(f.picture)});
        if (f.frame <= golden.size() && !golden[f.frame - 1].hash.empty()) {
            EXPECT_EQ(frameSha256(f.picture), golden[f.frame - 1].hash) << script << " frame " << f.frame;
        }
        if (f.ended || f.frame > golden.size()) break;
    }
    return records;
}

TEST(Shows, TwoSteppedInTurnShowWhatEachShowsAlone) {
    const InAssetsFolder assets;
    const std::string scripts[2] = {"flight", "figure"};
    std::vector<FrameRecord> alone[2];
    for (int i = 0; i < 2; ++i) {
        const std::vector<GoldenFrame> golden = goldenTrace(scripts[i]);
        alone[i] = runAlone(scripts[i], golden);
        ASSERT_EQ(alone[i].size(), golden.size()) << scripts[i] << " ended at another frame";
        for (size_t n = 0; n < golden.size(); ++n)
            ASSERT_EQ(alone[i][n].page, golden[n].page) << scripts[i] << " frame " << n + 1;
    }
    // The two shows one frame each in turn, on different pages most of the time; the shorter one
    // ends first, and the other goes on alone.
    ShowRun runs[2] = {ShowRun(scriptFile(scripts[0])), ShowRun(scriptFile(scripts[1]))};
    bool ended[2] = {false, false};
    while (!ended[0] || !ended[1]) {
        for (int i = 0; i < 2; ++i) {
            if (ended[i]) continue;
            const ShowFrame f = runs[i].step();
            ASSERT_LE(f.frame, alone[i].size()) << scripts[i];
            const FrameRecord& expected = alone[i][f.frame - 1];
            ASSERT_EQ(runs[i].page(), expected.page) << scripts[i] << " frame " << f.frame;
            ASSERT_EQ(frameFingerprint(f.picture), expected.fingerprint)
                << scripts[i] << " frame " << f.frame;
            ended[i] = f.ended;
        }
    }
}

TEST(ShowStep, TheFirstFrameComesAfterTheStartPause) {
    const InAssetsFolder assets;
    ShowRun run({});
    const ShowFrame f = run.step();
    EXPECT_EQ(f.frame, 1u);
    EXPECT_EQ(f.holdMs, 976u);
    EXPECT_FALSE(f.ended);
    EXPECT_EQ(f.picture, run.show().screen.FrameBuffer);
    EXPECT_EQ(run.show().screen.frameCounter, 1u);
}

TEST(ShowStep, IndexFramesHoldFifteenFigureFramesNineAndEveryOtherNone) {
    const InAssetsFolder assets;
    // The tour visits every page; only the frames a page draws itself hold, not the effects' frames
    // (the wave-in, the title page's exit, the fades, the dissolve) that show its number.
    ShowRun run(scriptFile("tour"));
    uint32_t indexFrames = 0, figureFrames = 0, otherFrames = 0;
    for (uint32_t n = 1;; ++n) {
        const ShowFrame f = run.step();
        ASSERT_EQ(f.frame, n);
        const bool drawn = run.show().presentation.stage == PageStage::Update;
        uint32_t expected = 0;
        if (n == 1) {
            expected = StartPauseMs;
        } else if (drawn && run.page() == IndexPage) {
            expected = 15;
            ++indexFrames;
        } else if (drawn && run.page() == FigurePageNumber) {
            expected = 9;
            ++figureFrames;
        } else {
            ++otherFrames;
        }
        ASSERT_EQ(f.holdMs, expected) << "frame " << n << ", page " << run.page();
        if (f.ended) break;
    }
    EXPECT_GT(indexFrames, 100u);
    EXPECT_GT(figureFrames, 100u);
    EXPECT_GT(otherFrames, 1000u);
}

TEST(ShowStep, TheDissolvesLastFrameEndsTheShowAndLaterStepsRepeatIt) {
    const InAssetsFolder assets;
    // Esc on the index page in frame 200: frames 201-248 are the dissolve.
    ShowRun run(scriptText("150 down Esc\n200 down Esc\n"));
    ShowFrame f{};
    for (uint32_t n = 1; n < 248; ++n) {
        f = run.step();
        ASSERT_FALSE(f.ended) << "frame " << n;
        if (n > 200) {
            ASSERT_EQ(run.show().presentation.stage, PageStage::Dissolve) << "frame " << n;
        }
    }
    f = run.step();
    EXPECT_EQ(f.frame, 248u);
    EXPECT_TRUE(f.ended);
    EXPECT_EQ(f.holdMs, 0u);
    const std::vector<uint8_t> last(f.picture, f.picture + PictureBytes);
    Show& show = run.show();
    const uint32_t inputWord = show.screen.InputWord;
    const KeyChange keys[] = {{VkD, true}, {VkEscape, true}, {VkZ, true}};
    for (int again = 0; again < 3; ++again) {
        const ShowFrame g = stepShow(show, keys, 3);
        EXPECT_EQ(g.frame, 248u);
        EXPECT_TRUE(g.ended);
        EXPECT_EQ(g.holdMs, 0u);
        EXPECT_EQ(g.picture, f.picture);
        EXPECT_EQ(std::memcmp(g.picture, last.data(), PictureBytes), 0);
        EXPECT_EQ(show.screen.frameCounter, 248u);
        EXPECT_EQ(show.screen.InputWord, inputWord) << "the keys were taken";
    }
}

TEST(ShowStep, StartShowOnAUsedShowGivesTheFramesOfAFreshOne) {
    const InAssetsFolder assets;
    const struct {
        const char* what;
        std::string script;
        uint32_t usedFrames;  // stepped before the restart; past the end repeats the last frame
        uint32_t compared;    // frames compared after it
    } cases[] = {
        // In the landscape: its scene, its drawing state and the random stream all in use.
        {"mid-flight", "flight", 300, 300},
        {"after the end", "", 260, 248},
    };
    for (const auto& c : cases) {
        const auto events = [&] {
            return c.script.empty() ? scriptText("150 down Esc\n200 down Esc\n") : scriptFile(c.script);
        };
        ShowRun used(events());
        for (uint32_t n = 0; n < c.usedFrames; ++n) used.step();
        used.restart(events());
        ShowRun fresh(events());
        for (uint32_t n = 1; n <= c.compared; ++n) {
            const ShowFrame a = used.step(), b = fresh.step();
            ASSERT_EQ(a.frame, n) << c.what;
            ASSERT_EQ(b.frame, n) << c.what;
            ASSERT_EQ(a.holdMs, b.holdMs) << c.what << " frame " << n;
            ASSERT_EQ(a.ended, b.ended) << c.what << " frame " << n;
            ASSERT_EQ(used.page(), fresh.page()) << c.what << " frame " << n;
            ASSERT_EQ(std::memcmp(a.picture, b.picture, PictureBytes), 0) << c.what << " frame " << n;
        }
    }
}

}  // namespace
