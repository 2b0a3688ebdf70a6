// The key table, the wins rule of the key pairs and presentFrame's reset of InputWord.
#include <gtest/gtest.h>

#include <vector>

#include "shell/keys.h"
#include "shell/screen.h"

namespace {

Screen screen;  // static: a screen holds its 3 MB picture

// Replays short lists of key events through applyKey, starting from an empty word, and compares
// the resulting bits and what pairWinner reads from them with a table. The remaining tests call
// presentFrame and the clearing functions on the global screen. That object and InputWord outlive
// a single test, so each test first sets the fields whose results it checks.
struct KeyStep {
    uint32_t virtualKey;
    bool down;
};

struct KeyCase {
    const char* what;
    std::vector<KeyStep> steps;
    uint32_t word;      // InputWord after the steps, from 0
    int32_t leftRight;  // winner of the Left/Right pair: 1 Left, 2 Right, 0 none
    int32_t ad;         // winner of the A/D pair
};

// One wins bit serves a whole pair. Pressing Left or releasing Right sets KeyLeftWins; pressing
// Right or releasing Left clears it. Left down, Right down, Right up therefore goes from
// KeyLeftHeld | KeyLeftWins to both held bits without the wins bit, then back to KeyLeftHeld |
// KeyLeftWins. The other three pairs follow the same pattern.
const KeyCase KeyCases[] = {
    {"Esc", {{VkEscape, true}}, KeyEscPressed, 0, 0},
    {"Esc has no key-up handling", {{VkEscape, true}, {VkEscape, false}}, KeyEscPressed, 0, 0},
    {"Space", {{VkSpace, true}}, KeySpaceHeld, 0, 0},
    {"Space released", {{VkSpace, true}, {VkSpace, false}}, 0, 0, 0},
    {"Left", {{VkLeft, true}}, KeyLeftHeld | KeyLeftWins, 1, 0},
    {"Up", {{VkUp, true}}, KeyUpHeld | KeyUpWins, 0, 0},
    {"Right", {{VkRight, true}}, KeyRightHeld, 2, 0},
    {"Down", {{VkDown, true}}, KeyDownHeld, 0, 0},
    {"A", {{VkA, true}}, KeyAHeld | KeyAWins, 0, 1},
    {"D", {{VkD, true}}, KeyDHeld, 0, 2},
    {"Q", {{VkQ, true}}, KeyQHeld, 0, 0},
    {"S", {{VkS, true}}, KeySHeld, 0, 0},
    {"W", {{VkW, true}}, KeyWHeld | KeyWWins, 0, 0},
    {"Z", {{VkZ, true}}, KeyZPressed, 0, 0},
    {"Z released", {{VkZ, true}, {VkZ, false}}, 0, 0, 0},
    {"Right tapped alone leaves its wins bit and no direction",
     {{VkRight, true}, {VkRight, false}},
     KeyLeftWins,
     0,
     0},
    {"Down tapped", {{VkDown, true}, {VkDown, false}}, KeyUpWins, 0, 0},
    {"D tapped", {{VkD, true}, {VkD, false}}, KeyAWins, 0, 0},
    {"S tapped", {{VkS, true}, {VkS, false}}, KeyWWins, 0, 0},
    {"Right pressed while Left is held: Right acts",
     {{VkLeft, true}, {VkRight, true}},
     KeyLeftHeld | KeyRightHeld,
     2,
     0},
    {"then Right released: Left acts again",
     {{VkLeft, true}, {VkRight, true}, {VkRight, false}},
     KeyLeftHeld | KeyLeftWins,
     1,
     0},
    {"Left pressed while Right is held: Left acts",
     {{VkRight, true}, {VkLeft, true}},
     KeyLeftHeld | KeyRightHeld | KeyLeftWins,
     1,
     0},
    {"then Left released: Right acts",
     {{VkRight, true}, {VkLeft, true}, {VkLeft, false}},
     KeyRightHeld,
     2,
     0},
    {"D pressed while A is held: D acts", {{VkA, true}, {VkD, true}}, KeyAHeld | KeyDHeld, 0, 2},
    {"then D released: A acts", {{VkA, true}, {VkD, true}, {VkD, false}}, KeyAHeld | KeyAWins, 0, 1},
    {"W then S then S released", {{VkW, true}, {VkS, true}, {VkS, false}}, KeyWHeld | KeyWWins, 0, 0},
    {"Up then Down", {{VkUp, true}, {VkDown, true}}, KeyUpHeld | KeyDownHeld, 0, 0},
    {"auto-repeat of a held key changes nothing more",
     {{VkLeft, true}, {VkLeft, true}, {VkLeft, true}},
     KeyLeftHeld | KeyLeftWins,
     1,
     0},
    {"keys outside the table",
     {{0x0D, true}, {0x70, true}, {0x42, true}, {0x10, false}, {0x5B, true}},
     0,
     0,
     0},
};

TEST(KeyTable, EveryRowAndTheWinsRule) {
    for (const KeyCase& c : KeyCases) {
        // Each row starts from 0, so the rows whose text begins with "then" repeat the earlier
        // steps instead of continuing from the row before.
        uint32_t word = 0;
        for (const KeyStep& s : c.steps) word = applyKey(word, s.virtualKey, s.down);
        EXPECT_EQ(word, c.word) << c.what;
        // The winner needs a held bit as well as the wins bit: after a lone tap of Right the word
        // is KeyLeftWins, yet the result must be 0.
        EXPECT_EQ(pairWinner(word, KeyLeftHeld, KeyRightHeld, KeyLeftWins), c.leftRight) << c.what;
        EXPECT_EQ(pairWinner(word, KeyAHeld, KeyDHeld, KeyAWins), c.ad) << c.what;
        EXPECT_EQ(word & 0x7FFF8000u, 0u) << c.what << ": bits 15 to 30 are never set";
    }
}

TEST(PresentFrame, ResetsTheKeysAsTheRegimeSays) {
    struct Case {
        uint8_t keepHeldKeys;
        uint32_t before, after;
    };
    const Case cases[] = {
        {0, KeyLeftHeld | KeyLeftWins | KeySpaceHeld | KeyEscPressed, 0},
        {1, KeyLeftHeld | KeyLeftWins | KeySpaceHeld | KeyEscPressed,
         KeyLeftHeld | KeyLeftWins | KeySpaceHeld | KeyEscPressed},
        {1, KeyZPressed | KeyUpHeld | KeyUpWins, KeyUpHeld | KeyUpWins},  // Z is a one-frame event even here
        {0, KeyZPressed, 0},
    };
    for (const Case& c : cases) {
        screen.keepHeldKeys = c.keepHeldKeys;
        screen.frameCounter = 41;
        screen.InputWord = c.before;
        presentFrame(screen);
        EXPECT_EQ(screen.InputWord, c.after);
        EXPECT_EQ(screen.frameCounter, 42u);
    }
}

TEST(PresentFrame, FrameCounterWraps) {
    // The largest 32-bit value, so one more step wraps to 0.
    screen.frameCounter = 0xFFFFFFFFu;
    presentFrame(screen);
    EXPECT_EQ(screen.frameCounter, 0u);
}

TEST(Screen, ClearingTouchesOnlyThePicture) {
    // A nonzero fill over the full arrays tells cleared bytes from untouched ones.
    std::fill(std::begin(screen.FrameBuffer), std::end(screen.FrameBuffer), 0x5A);
    std::fill(std::begin(screen.ByteMap), std::end(screen.ByteMap), 0x5A);
    clearFrame(screen);
    clearByteMap(screen);
    EXPECT_EQ(screen.FrameBuffer[0], 0);
    EXPECT_EQ(screen.FrameBuffer[PictureBytes - 1], 0);
    // The first byte past the picture must survive, which requires FrameBuffer to be longer than
    // PictureBytes; ByteMap likewise has to extend beyond PicturePixels.
    EXPECT_EQ(screen.FrameBuffer[PictureBytes], 0x5A);
    EXPECT_EQ(screen.ByteMap[PicturePixels - 1], 0);
    EXPECT_EQ(screen.ByteMap[PicturePixels], 0x5A);
}

}  // namespace
