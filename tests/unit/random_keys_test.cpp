// The random key stream: its generator, reproducibility, a keyboard's rules for holds and repeats,
// the Esc that never ends a soak, and the landscape and figure page driven by it.
#include "shell/input/random_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "landscape/landscape_scene.h"
#include "landscape/scene_drawing.h"
#include "presentation/figure_page.h"
#include "shell/keys.h"
#include "shell/screen.h"

namespace {

using input::KeyEvent;
using input::randomKeyEvents;
using input::RandomKeyEventsPerFrame;
using input::RandomKeys;
using input::startRandomKeys;

// Static: what the pages below draw into and keep between frames.
Screen screen;
SceneDrawing drawing;

// A page schedule: the title page, then every page for a while, the index page between them.
int32_t scheduledPage(uint32_t frame) {
    constexpr int32_t Order[] = {1, 2, 3, 1, 4, 5, 6, 1, 7, 8, 1, 9, 10, 1};
    constexpr uint32_t Lengths[] = {61, 400, 7, 233, 1000, 2900, 90};
    if (frame <= 150) return 0;
    uint32_t start = 151;
    for (uint32_t i = 0;; ++i) {
        start += Lengths[i % 7];
        if (frame < start) return Order[i % 14];
    }
}

struct Event {
    uint32_t frame, key;
    bool down;
    int32_t page;
    bool operator==(const Event&) const = default;
};

std::vector<Event> stream(uint64_t seed, bool finalEsc, uint32_t frames) {
    RandomKeys keys;
    startRandomKeys(keys, seed, finalEsc);
    std::vector<Event> events;
    KeyEvent out[RandomKeyEventsPerFrame];
    for (uint32_t frame = 1; frame <= frames; ++frame) {
        const int32_t page = scheduledPage(frame);
        const uint32_t n = randomKeyEvents(keys, frame, page, out);
        EXPECT_LE(n, RandomKeyEventsPerFrame);
        for (uint32_t i = 0; i < n; ++i) {
            EXPECT_EQ(out[i].frame, frame);
            events.push_back({frame, out[i].virtualKey, out[i].down, page});
        }
    }
    return events;
}

TEST(RandomKeys, Splitmix64GivesItsPublishedSequence) {
    uint64_t state = 0;
    const uint64_t expected[] = {0xE220A8397B1DCDAFull, 0x6E789E6AA1B965F4ull, 0x06C45D188009454Full,
                                 0xF88BB8A8724C81ECull};
    for (uint64_t value : expected) EXPECT_EQ(input::splitmix64(state), value);
}

TEST(RandomKeys, TheSameSeedGivesTheSameStreamAndAnotherSeedAnother) {
    const std::vector<Event> first = stream(12345, true, 30000);
    EXPECT_GT(first.size(), 500u);
    EXPECT_EQ(stream(12345, true, 30000), first);
    EXPECT_NE(stream(12346, true, 30000), first);
    // The largest seed is a seed like any other.
    EXPECT_NE(stream(UINT64_MAX, true, 30000), first);
}

// Every build and compiler gives these streams: a change here breaks the promise that a seed names
// one run. The digest is FNV-1a over each event's frame, key and direction.
TEST(RandomKeys, TheStreamsOfTheseSeedsAreTheSameOnEveryBuild) {
    const struct {
        uint64_t seed;
        uint64_t digest;
    } cases[] = {{1, 0x5DE434AD06442C2Eull}, {20260101, 0xDBFDA1B4D025E849ull}};
    for (const auto& c : cases) {
        uint64_t digest = 0xCBF29CE484222325ull;
        for (const Event& e : stream(c.seed, false, 100000)) {
            for (uint32_t word : {e.frame, e.key, uint32_t(e.down)}) {
                for (int byte = 0; byte < 4; ++byte)
                    digest = (digest ^ ((word >> (8 * byte)) & 0xFF)) * 0x100000001B3ull;
            }
        }
        EXPECT_EQ(digest, c.digest) << std::hex << digest;
    }
}

// A keyboard's rules: a key goes down once until it comes up, only the key pressed last repeats,
// first after 40 frames and then every 2 or 3; Esc comes alone and is never held long enough to
// repeat; without the final Esc there is no Esc on the index page.
TEST(RandomKeys, EveryStreamKeepsTheKeyboardsRulesAndTheFinalEscRule) {
    for (uint64_t seed = 0; seed < 24; ++seed) {
        const bool finalEsc = seed % 2 == 0;
        const std::vector<Event> events = stream(seed, finalEsc, 60000);
        struct Down {
            uint32_t key, since;
        };
        std::vector<Down> held;
        uint32_t lastPressed = 0, lastDownFrame = 0, repeats = 0, escOnIndex = 0, escapes = 0;
        for (size_t i = 0; i < events.size(); ++i) {
            const Event& e = events[i];
            auto it = held.begin();
            while (it != held.end() && it->key != e.key) ++it;
            if (!e.down) {
                ASSERT_NE(it, held.end())
                    << "key-up of a key not down, seed " << seed << " frame " << e.frame;
                held.erase(it);
                if (e.key == lastPressed) lastPressed = 0;
                continue;
            }
            if (it != held.end()) {
                // A repeat: the last pressed key only, 40 frames after its press, then every 2 or 3.
                ASSERT_EQ(e.key, lastPressed) << "seed " << seed << " frame " << e.frame;
                const uint32_t gap = e.frame - lastDownFrame;
                if (lastDownFrame == it->since)
                    EXPECT_EQ(gap, 40u) << seed << " " << e.frame;
                else
                    EXPECT_TRUE(gap == 2 || gap == 3) << seed << " " << e.frame;
                lastDownFrame = e.frame;
                ++repeats;
                continue;
            }
            held.push_back({e.key, e.frame});
            ASSERT_LE(held.size(), input::RandomKeysHeld);
            lastPressed = e.key;
            lastDownFrame = e.frame;
            if (e.key != VkEscape) continue;
            ++escapes;
            if (e.page == 1) ++escOnIndex;
            const bool alone = (i == 0 || events[i - 1].frame != e.frame) &&
                               (i + 1 == events.size() || events[i + 1].frame != e.frame);
            EXPECT_TRUE(alone) << "seed " << seed << " frame " << e.frame;
        }
        EXPECT_GT(repeats, 100u) << seed;
        EXPECT_GT(escapes, 3u) << seed;
        if (!finalEsc) {
            EXPECT_EQ(escOnIndex, 0u) << seed;
        }
    }
    // With the final Esc allowed, Esc does come on the index page.
    uint32_t escOnIndex = 0;
    for (uint64_t seed = 0; seed < 24; seed += 2)
        for (const Event& e : stream(seed, true, 60000))
            escOnIndex += e.down && e.key == VkEscape && e.page == 1;
    EXPECT_GT(escOnIndex, 0u);
}

// The scene under the stream, with the landscape page's key regime: held keys stay in InputWord
// and Z lasts one frame.
TEST(RandomKeys, TheLandscapeFliesToItsPositionClampAndTogglesTheStereoPair) {
    // Two seeds whose first flight comes early: each rendered frame is costly.
    for (uint64_t seed : {2u, 6u}) {
        RandomKeys keys;
        startRandomKeys(keys, seed, false);
        static LandscapeScene scene;
        initLandscapeScene(scene, screen);
        RandomState random{0, 0};
        uint32_t word = 0;
        KeyEvent out[RandomKeyEventsPerFrame];
        uint32_t clampFrame = 0, toggles = 0;
        for (uint32_t frame = 1; frame <= 2000 && (clampFrame == 0 || toggles < 2); ++frame) {
            word &= ~KeyZPressed;
            const uint32_t n = randomKeyEvents(keys, frame, 5, out);
            for (uint32_t i = 0; i < n; ++i) word = applyKey(word, out[i].virtualKey, out[i].down);
            // A navigation key ends a real visit; here the scene just carries on.
            word &= ~(KeyAHeld | KeyDHeld | KeyWHeld | KeySHeld | KeyEscPressed);
            const uint8_t twoView = scene.twoView;
            stepLandscapeScene(scene, drawing, word, random);
            toggles += scene.twoView != twoView;
            const bool clamped = scene.posX == PositionLimit || scene.posX == -PositionLimit ||
                                 scene.posY == PositionLimit || scene.posY == -PositionLimit;
            if (clamped && clampFrame == 0) clampFrame = frame;
        }
        EXPECT_NE(clampFrame, 0u) << "seed " << seed;
        EXPECT_GE(toggles, 2u) << "seed " << seed;
    }
}

// The figure page under the stream, its report view following the frame counter as on the page:
// Space walks it out of the window and toward, and past, the eye.
TEST(RandomKeys, TheFigureWalksOutOfTheWindowAndTowardTheEye) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        RandomKeys keys;
        startRandomKeys(keys, seed, false);
        static FigurePage page;
        std::memset(&page, 0, sizeof page);
        enterFigurePage(page);
        KeyEvent out[RandomKeyEventsPerFrame];
        bool leftTheWindow = false, reachedTheEye = false;
        for (uint32_t frame = 1; frame <= 2500 && !(leftTheWindow && reachedTheEye); ++frame) {
            screen.InputWord = 0;
            const uint32_t n = randomKeyEvents(keys, frame, 9, out);
            for (uint32_t i = 0; i < n; ++i)
                screen.InputWord = applyKey(screen.InputWord, out[i].virtualKey, out[i].down);
            updateFigurePage(page, screen);
            page.reportView = int32_t((frame >> 8) % 3);
            // The point between the ankles, seen from the eye (focal length 320 pixels).
            const int64_t x = page.measures[MidfeetMeasure], y = page.measures[MidfeetMeasure + 1],
                          z = page.measures[MidfeetMeasure + 2];
            if (z <= 0)
                reachedTheEye = true;
            else if (x > z || -x > z || 4 * y > 3 * z || -4 * y > 3 * z)
                leftTheWindow = true;
        }
        EXPECT_TRUE(leftTheWindow) << "seed " << seed;
        EXPECT_TRUE(reachedTheEye) << "seed " << seed;
    }
}

}  // namespace
