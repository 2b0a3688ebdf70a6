// Page navigation driven through vortane-headless: the transition table, key combinations, the
// frames each effect takes and the held-key regime of the landscape page, checked on the trace.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "run_headless.h"

namespace {

constexpr int End = -1;             // the program ends (through the dissolve)
constexpr uint32_t FirstKey = 150;  // a quiet title-page frame after the 128-frame wave-in
constexpr uint32_t Spacing = 80;    // longer than any transition (exit 32 + fade 32)

// Keys that bring the show from the title page to `page`: Esc to the index, then D onwards.
// Returns the frame at which the next key can be pressed on that page.
uint32_t pathTo(int page, std::vector<ScriptEvent>& events) {
    uint32_t frame = FirstKey;
    if (page == 0) return frame;
    tap(events, frame, "Esc");
    frame += Spacing;
    for (int p = 1; p < page; ++p) {
        tap(events, frame, "D");
        frame += Spacing;
    }
    return frame;
}

struct Keys {
    std::vector<const char*> names;  // pressed together in one frame
};

HeadlessRun pressOn(int page, const Keys& keys, uint32_t& keyFrame) {
    std::vector<ScriptEvent> events;
    keyFrame = pathTo(page, events);
    for (const char* k : keys.names) events.push_back({keyFrame, "down", k});
    for (const char* k : keys.names) events.push_back({keyFrame + 1, "up", k});
    return runHeadless(scriptText(events), {"--frames", std::to_string(keyFrame + Spacing)});
}

void expectOutcome(const HeadlessRun& run, uint32_t keyFrame, int expected, const std::string& what) {
    ASSERT_EQ(run.status, 0) << what << run.errors;
    if (expected == End) {
        // Esc toward the index page ends the program after the 48-frame dissolve.
        EXPECT_EQ(run.lastFrame(), keyFrame + 48) << what;
    } else {
        ASSERT_EQ(run.lastFrame(), keyFrame + Spacing) << what;
        EXPECT_EQ(run.page[keyFrame + Spacing], expected) << what;
    }
}

struct TransitionRow {
    int page;
    int d, a, w, s, esc;
};

// Where each navigation key leads from each page ("stays" and "re-entered" show as the same page).
const TransitionRow Transitions[] = {
    {0, 5, 5, 5, 5, 1}, {1, 2, 1, 1, 1, End}, {2, 3, 1, 1, 3, 1},    {3, 4, 2, 2, 4, 1},
    {4, 5, 3, 3, 5, 1}, {5, 6, 4, 4, 6, 1},   {6, 7, 5, 5, 7, 1},    {7, 8, 6, 6, 8, 1},
    {8, 9, 7, 7, 9, 1}, {9, 10, 8, 8, 10, 1}, {10, 10, 9, 9, 10, 1},
};

// A row reads as "page 1: D 2, A 1, W 1, S 1, Esc end".
void PrintTo(const TransitionRow& row, std::ostream* out) {
    const auto target = [](int page) { return page == End ? std::string("end") : std::to_string(page); };
    *out << "page " << row.page << ": D " << target(row.d) << ", A " << target(row.a) << ", W "
         << target(row.w) << ", S " << target(row.s) << ", Esc " << target(row.esc);
}

class TransitionTable : public ::testing::TestWithParam<TransitionRow> {};

TEST_P(TransitionTable, EachKeyLeadsToItsTarget) {
    const TransitionRow& row = GetParam();
    const std::pair<const char*, int> cases[] = {
        {"D", row.d}, {"A", row.a}, {"W", row.w}, {"S", row.s}, {"Esc", row.esc}};
    for (const auto& [key, expected] : cases) {
        uint32_t keyFrame = 0;
        const HeadlessRun run = pressOn(row.page, Keys{{key}}, keyFrame);
        expectOutcome(run, keyFrame, expected, "page " + std::to_string(row.page) + " key " + key);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPage, TransitionTable, ::testing::ValuesIn(Transitions),
                         [](const ::testing::TestParamInfo<TransitionRow>& row) {
                             return "page_" + std::to_string(row.param.page);
                         });

struct ComboCase {
    int page;
    std::vector<const char*> keys;
    int expected;
};

TEST(Navigation, KeyCombinationsFollowThePriorities) {
    const ComboCase cases[] = {
        {2, {"Esc", "A"}, End},  // A's target is the index page, so Esc there ends the show
        {2, {"Esc", "D"}, 1},    // any other target becomes the index page
        {3, {"D", "A"}, 4},      // D beats A
        {3, {"W", "D"}, 4},      // A and D beat W and S
        {3, {"W", "S"}, 2},      // W beats S
        {3, {"S", "A"}, 2},
        {0, {"Space"}, 5},  // on the title page any key leaves for the landscape
        {0, {"Q"}, 5},
        {0, {"Z"}, 5},
        {0, {"Left"}, 5},
        {2, {"Space"}, 2},  // elsewhere keys outside the page table do nothing
        {4, {"Up", "Q", "Z"}, 4},
    };
    for (const ComboCase& c : cases) {
        uint32_t keyFrame = 0;
        const HeadlessRun run = pressOn(c.page, Keys{c.keys}, keyFrame);
        std::string what = "page " + std::to_string(c.page) + " keys";
        for (const char* k : c.keys) what += std::string(" ") + k;
        expectOutcome(run, keyFrame, c.expected, what);
    }
}

TEST(Navigation, AKeyReleaseLeavesTheTitlePage) {
    // Releasing Right sets its pair's wins bit, and any bit at all leaves the title page.
    const HeadlessRun run = runHeadless("150 up Right\n", {"--frames", "300"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.page[182], 0);
    EXPECT_EQ(run.page[183], 5);
}

TEST(Navigation, WaveInThenTitleExitThenIndexWithoutFade) {
    const HeadlessRun run = runHeadless("150 down Esc\n", {"--frames", "190"});
    ASSERT_EQ(run.status, 0) << run.errors;
    for (uint32_t f = 1; f <= 182; ++f) ASSERT_EQ(run.page[f], 0) << "frame " << f;
    // Title and index share their picture: the index follows the 32 exit frames at once.
    for (uint32_t f = 183; f <= 190; ++f) ASSERT_EQ(run.page[f], 1) << "frame " << f;
}

TEST(Navigation, KeysDuringAFadeAreLostAndTheFirstAfterItActs) {
    // Index (picture 1) to page 2 (picture 2) fades for 32 frames: D at frame 230 fades over
    // frames 231-262; a key in any of them is reset by the next frame.
    const std::pair<uint32_t, int> cases[] = {{231, 2}, {262, 2}, {263, 3}};
    for (const auto& [secondKey, expected] : cases) {
        std::vector<ScriptEvent> events;
        tap(events, 150, "Esc");
        tap(events, 230, "D");
        tap(events, secondKey, "D");
        const HeadlessRun run = runHeadless(scriptText(events), {"--frames", "400"});
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.page[400], expected) << "second D at frame " << secondKey;
    }
}

TEST(Navigation, PagesSharingAPictureChangeInTheNextFrame) {
    // Pages 2, 3 and 4 share picture 2: no fade, and every auto-repeat key-down is a new press.
    std::vector<ScriptEvent> events;
    const uint32_t onPage2 = pathTo(2, events);
    events.push_back({onPage2, "down", "D"});
    events.push_back({onPage2 + 1, "down", "D"});
    events.push_back({onPage2 + 2, "up", "D"});
    const HeadlessRun run = runHeadless(scriptText(events), {"--frames", std::to_string(onPage2 + 10)});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.page[onPage2], 2);
    EXPECT_EQ(run.page[onPage2 + 1], 3);
    EXPECT_EQ(run.page[onPage2 + 2], 4);
    EXPECT_EQ(run.page[onPage2 + 10], 4);
}

TEST(Navigation, HeldKeysPersistOnlyOnTheLandscapePage) {
    // Title exit 151-182, fade to the landscape 183-214. A D held down in the fade's last frame
    // survives into the landscape (which keeps held keys) and leaves it; one frame earlier the
    // reset of the next frame still clears it.
    const std::pair<uint32_t, int> cases[] = {{213, 5}, {214, 6}};
    for (const auto& [downFrame, expected] : cases) {
        const std::string script = "150 down Space\n" + std::to_string(downFrame) + " down D\n";
        const HeadlessRun run = runHeadless(script, {"--frames", "400"});
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.page[400], expected) << "D down at frame " << downFrame;
    }
    // The page change clears the regime: D still held on page 6 does not go on to page 7.
    std::vector<ScriptEvent> events;
    const uint32_t onPage6 = pathTo(6, events);
    events.push_back({onPage6, "down", "D"});
    const HeadlessRun run = runHeadless(scriptText(events), {"--frames", std::to_string(onPage6 + 200)});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.page[onPage6 + 200], 7);
}

TEST(Navigation, EscOnTheIndexPageEndsThroughTheDissolve) {
    const HeadlessRun run = runHeadless("150 down Esc\n200 down Esc\n", {});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.lastFrame(), 248u);
    EXPECT_EQ(run.page[248], 1);
}

}  // namespace
