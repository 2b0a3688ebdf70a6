// Page navigation of a show stepped in-process with the key events of navigation scripts: the
// transition table, key combinations, the frames each effect takes and the held-key regime of the
// landscape page.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "presentation/presentation.h"
#include "shell/input/key_names.h"
#include "tests/support/show_run.h"

namespace {

constexpr int End = -1;             // the show ends (through the dissolve)
constexpr uint32_t FirstKey = 150;  // a quiet title-page frame after the 128-frame wave-in
constexpr uint32_t Spacing = 80;    // longer than any transition (exit 32 + fade 32)

// What pressing keys did: the page Spacing frames later, or the end and how many frames after the key.
struct Outcome {
    bool ended;
    uint32_t framesAfterKey;
    int32_t page;
};

// One show for many presses: before each press it is brought to the page by keys (Esc to the index,
// then D onwards), and started again only when the press must come on the title page or the show has
// ended. Between presses keys come as soon as a page is drawn, so a press costs few frames.
class Navigator {
  public:
    Navigator() : run_({}) {}

    // Taps `keys` together on `page`, settled there.
    Outcome press(int32_t page, const std::vector<const char*>& keys) {
        bringTo(page);
        const uint32_t keyFrame = tap(keys);
        while (!ended_ && frame_ < keyFrame + Spacing) step();
        return {ended_, frame_ - keyFrame, run_.page()};
    }

  private:
    void step() {
        const ShowFrame f = run_.step();
        frame_ = f.frame;
        ended_ = f.ended;
    }

    // Down in the pump of the next frame, up in the one after; returns the frame of the key-down.
    uint32_t tap(const std::vector<const char*>& keys) {
        const uint32_t keyFrame = frame_ + 1;
        for (const char* k : keys) run_.addEvent(keyFrame, input::keyOfName(k), true);
        for (const char* k : keys) run_.addEvent(keyFrame + 1, input::keyOfName(k), false);
        return keyFrame;
    }

    // A tap, then frames until `page` is drawn.
    void tapAndSettle(const char* key, int32_t page) {
        const uint32_t keyFrame = tap({key});
        while (!ended_ && frame_ < keyFrame + Spacing) {
            step();
            if (frame_ > keyFrame && run_.page() == page &&
                run_.show().presentation.stage == PageStage::Update)
                return;
        }
        ADD_FAILURE() << key << " did not lead to page " << page;
    }

    void bringTo(int32_t page) {
        if (ended_ || frame_ == 0 || page == TitlePage) {
            run_.restart({});
            frame_ = 0;
            ended_ = false;
            while (frame_ < FirstKey - 1) step();
        }
        if (run_.page() == page) return;
        if (run_.page() != IndexPage) tapAndSettle("Esc", IndexPage);
        while (!ended_ && run_.page() != page)
            tapAndSettle("D", run_.page() == IndexPage ? 2 : run_.page() + 1);
    }

    ShowRun run_;
    uint32_t frame_ = 0;  // the frame on screen, 0 before the first
    bool ended_ = false;
};

void expectOutcome(const Outcome& o, int expected, const std::string& what) {
    if (expected == End) {
        // Esc toward the index page ends the show after the 48-frame dissolve.
        EXPECT_TRUE(o.ended) << what;
        EXPECT_EQ(o.framesAfterKey, 48u) << what;
    } else {
        ASSERT_FALSE(o.ended) << what;
        EXPECT_EQ(o.page, expected) << what;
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
    const InAssetsFolder assets;
    const TransitionRow& row = GetParam();
    const std::pair<const char*, int> cases[] = {
        {"D", row.d}, {"A", row.a}, {"W", row.w}, {"S", row.s}, {"Esc", row.esc}};
    Navigator navigator;
    for (const auto& [key, expected] : cases)
        expectOutcome(navigator.press(row.page, {key}), expected,
                      "page " + std::to_string(row.page) + " key " + key);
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
    const InAssetsFolder assets;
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
    Navigator navigator;
    for (const ComboCase& c : cases) {
        std::string what = "page " + std::to_string(c.page) + " keys";
        for (const char* k : c.keys) what += std::string(" ") + k;
        expectOutcome(navigator.press(c.page, c.keys), c.expected, what);
    }
}

// The page of every frame of a script's run up to frame `frames` (page[N] for frame N; page[0]
// unused), or to its end.
std::vector<int32_t> pagesOf(const std::string& script, uint32_t frames) {
    ShowRun run(scriptText(script));
    std::vector<int32_t> page{-1};
    for (;;) {
        const ShowFrame f = run.step();
        page.push_back(run.page());
        if (f.ended || f.frame == frames) return page;
    }
}

// Taps of `key` at the given frames, as script text.
std::string taps(const char* key, std::initializer_list<uint32_t> frames) {
    std::string text;
    for (uint32_t f : frames)
        text += std::to_string(f) + " down " + key + "\n" + std::to_string(f + 1) + " up " + key + "\n";
    return text;
}

// Esc to the index at FirstKey, then D every Spacing frames until `page`; the frame at which the
// next key can be pressed there.
uint32_t pathTo(int page, std::string& script) {
    uint32_t frame = FirstKey;
    if (page == 0) return frame;
    script += taps("Esc", {frame});
    frame += Spacing;
    for (int p = 1; p < page; ++p) {
        script += taps("D", {frame});
        frame += Spacing;
    }
    return frame;
}

TEST(Navigation, AKeyReleaseLeavesTheTitlePage) {
    const InAssetsFolder assets;
    // Releasing Right sets its pair's wins bit, and any bit at all leaves the title page.
    const std::vector<int32_t> page = pagesOf("150 up Right\n", 300);
    ASSERT_EQ(page.size(), 301u);
    EXPECT_EQ(page[182], 0);
    EXPECT_EQ(page[183], 5);
}

TEST(Navigation, WaveInThenTitleExitThenIndexWithoutFade) {
    const InAssetsFolder assets;
    const std::vector<int32_t> page = pagesOf("150 down Esc\n", 190);
    ASSERT_EQ(page.size(), 191u);
    for (uint32_t f = 1; f <= 182; ++f) ASSERT_EQ(page[f], 0) << "frame " << f;
    // Title and index share their picture: the index follows the 32 exit frames at once.
    for (uint32_t f = 183; f <= 190; ++f) ASSERT_EQ(page[f], 1) << "frame " << f;
}

TEST(Navigation, KeysDuringAFadeAreLostAndTheFirstAfterItActs) {
    const InAssetsFolder assets;
    // Index (picture 1) to page 2 (picture 2) fades for 32 frames: D at frame 230 fades over
    // frames 231-262; a key in any of them is reset by the next frame.
    const std::pair<uint32_t, int> cases[] = {{231, 2}, {262, 2}, {263, 3}};
    for (const auto& [secondKey, expected] : cases) {
        const std::vector<int32_t> page = pagesOf(taps("Esc", {150}) + taps("D", {230, secondKey}), 400);
        ASSERT_EQ(page.size(), 401u);
        EXPECT_EQ(page[400], expected) << "second D at frame " << secondKey;
    }
}

TEST(Navigation, PagesSharingAPictureChangeInTheNextFrame) {
    const InAssetsFolder assets;
    // Pages 2, 3 and 4 share picture 2: no fade, and every auto-repeat key-down is a new press.
    std::string script;
    const uint32_t onPage2 = pathTo(2, script);
    script += std::to_string(onPage2) + " down D\n" + std::to_string(onPage2 + 1) + " down D\n" +
              std::to_string(onPage2 + 2) + " up D\n";
    const std::vector<int32_t> page = pagesOf(script, onPage2 + 10);
    ASSERT_EQ(page.size(), onPage2 + 11);
    EXPECT_EQ(page[onPage2], 2);
    EXPECT_EQ(page[onPage2 + 1], 3);
    EXPECT_EQ(page[onPage2 + 2], 4);
    EXPECT_EQ(page[onPage2 + 10], 4);
}

TEST(Navigation, HeldKeysPersistOnlyOnTheLandscapePage) {
    const InAssetsFolder assets;
    // Title exit 151-182, fade to the landscape 183-214. A D held down in the fade's last frame
    // survives into the landscape (which keeps held keys) and leaves it; one frame earlier the
    // reset of the next frame still clears it.
    const std::pair<uint32_t, int> cases[] = {{213, 5}, {214, 6}};
    for (const auto& [downFrame, expected] : cases) {
        const std::string script = "150 down Space\n" + std::to_string(downFrame) + " down D\n";
        const std::vector<int32_t> page = pagesOf(script, 400);
        ASSERT_EQ(page.size(), 401u);
        EXPECT_EQ(page[400], expected) << "D down at frame " << downFrame;
    }
    // The page change clears the regime: D still held on page 6 does not go on to page 7.
    std::string script;
    const uint32_t onPage6 = pathTo(6, script);
    script += std::to_string(onPage6) + " down D\n";
    const std::vector<int32_t> page = pagesOf(script, onPage6 + 200);
    ASSERT_EQ(page.size(), onPage6 + 201);
    EXPECT_EQ(page[onPage6 + 200], 7);
}

}  // namespace
