// The desktop backend in a real X window (run under Xvfb): placement, orientation and colours of
// the picture, pacing, key translation, the fullscreen view and the close request.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/keys.h"
#include "shell/platform.h"
#include "shell/screen.h"
#include "tests/support/test_support.h"

namespace {

// A picture whose every pixel differs from its neighbours' and from its mirror images: the frame
// buffer's pixel (x, y) counted from the bottom has blue x, green y, red x + y.
std::vector<uint8_t> testPattern() {
    std::vector<uint8_t> p(PictureBytes);
    for (int y = 0; y < PictureHeight; ++y)
        for (int x = 0; x < PictureWidth; ++x) {
            uint8_t* px = &p[(size_t(y) * PictureWidth + x) * 3];
            px[0] = uint8_t(x);
            px[1] = uint8_t(y * 7);
            px[2] = uint8_t(x + y);
        }
    return p;
}

// The screen's pixels in a rectangle, top row first, red green blue.
std::vector<uint8_t> grabScreen(int x, int y, int w, int h) {
    // In a folder of its own, so that parallel runs do not meet.
    const TemporaryFolder folder("vortane-window-test");
    const std::string path = folder.file("grab.rgb");
    const std::string command = "import -window root -crop " + std::to_string(w) + "x" + std::to_string(h) +
                                "+" + std::to_string(x) + "+" + std::to_string(y) +
                                " +repage -depth 8 rgb:" + path;
    if (std::system(command.c_str()) != 0) return {};
    std::vector<uint8_t> bytes(size_t(w) * h * 3);
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    const size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    if (n != bytes.size()) return {};
    return bytes;
}

// Compares a grab at scale `scale` with the picture, counting differing screen pixels.
size_t differingPixels(const std::vector<uint8_t>& grab, const std::vector<uint8_t>& picture, int scale) {
    size_t differing = 0;
    const int w = PictureWidth * scale;
    for (int sy = 0; sy < PictureHeight * scale; ++sy)
        for (int sx = 0; sx < w; ++sx) {
            const uint8_t* g = &grab[(size_t(sy) * w + sx) * 3];
            const int x = sx / scale, y = PictureHeight - 1 - sy / scale;
            const uint8_t* p = &picture[(size_t(y) * PictureWidth + x) * 3];
            if (g[0] != p[2] || g[1] != p[1] || g[2] != p[0]) ++differing;
        }
    return differing;
}

void showFor(const uint8_t* picture, int frames) {
    std::vector<KeyChange> keys;
    for (int i = 0; i < frames; ++i) {
        platform::showPicture(picture, uint32_t(i + 1));
        platform::pumpEvents(uint32_t(i + 1), keys);
    }
}

// Shows the picture frame after frame until `done` holds; false if it still fails ten seconds on.
// Each pump's key events go through the key table into inputWord, as a show's step would take them;
// keyUps counts the key-ups among them.
uint32_t inputWord;
int keyUps;

template <class Condition>
bool showUntil(const uint8_t* picture, Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        platform::showPicture(picture, 1);
        std::vector<KeyChange> keys;
        platform::pumpEvents(1, keys);
        for (const KeyChange& k : keys) {
            inputWord = applyKey(inputWord, k.virtualKey, k.down);
            if (!k.down) ++keyUps;
        }
    }
    return true;
}

// Shows the picture until the screen at (x, y) shows it at `scale`; the screen pixels that still
// differ at the last look (all of them if the screen could not be read).
size_t differingOnceShown(const std::vector<uint8_t>& picture, int x, int y, int scale) {
    size_t differing = 0;
    showUntil(picture.data(), [&] {
        const std::vector<uint8_t> grab = grabScreen(x, y, PictureWidth * scale, PictureHeight * scale);
        differing = grab.empty() ? size_t(PictureWidth) * PictureHeight * scale * scale
                                 : differingPixels(grab, picture, scale);
        return differing == 0;
    });
    return differing;
}

class WindowBackend : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { platform::openWindow(); }
};

TEST_F(WindowBackend, ShowsThePictureUprightAtItsPlace) {
    const std::vector<uint8_t> picture = testPattern();
    EXPECT_EQ(differingOnceShown(picture, 80, 60, 1), 0u);
}

TEST_F(WindowBackend, NeverPresentsFasterThanSixtyFramesASecond) {
    std::vector<uint8_t> picture(PictureBytes, 40);
    showFor(picture.data(), 30);  // settle the pacing
    const int frames = 120;
    const auto start = std::chrono::steady_clock::now();
    showFor(picture.data(), frames);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double interval = seconds / frames * 1000.0;
    std::printf("mean frame interval %.2f ms over %d frames\n", interval, frames);
    RecordProperty("frame_interval_ms", std::to_string(interval));
    EXPECT_GE(interval, 1000.0 / 60.0 * 0.98);
    EXPECT_LE(interval, 1000.0 / 60.0 * 1.5);  // and not much slower either
}

void xdotool(const std::string& arguments) {
    ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

// Whether every key sent so far has reached the window: X delivers a client's events in the order
// they happen, so once a press and release of Q sent after them have arrived, so have they. Q's
// row of the key table touches no bit but its own.
bool keysArrived(const uint8_t* picture) {
    if (std::system("xdotool keydown q") != 0) return false;
    if (!showUntil(picture, [] { return (inputWord & KeyQHeld) != 0; })) return false;
    if (std::system("xdotool keyup q") != 0) return false;
    return showUntil(picture, [] { return (inputWord & KeyQHeld) == 0; });
}

TEST_F(WindowBackend, TranslatesKeysToTheKeyTable) {
    const std::vector<uint8_t> picture(PictureBytes, 0);
    ASSERT_TRUE(keysArrived(picture.data()));
    inputWord = 0;
    struct Step {
        const char* keys;
        uint32_t expected;  // InputWord after this step and all before it
    };
    const Step steps[] = {
        {"keydown Left", KeyLeftHeld | KeyLeftWins},
        {"keydown Right", KeyLeftHeld | KeyRightHeld},  // Right pressed while Left is held acts
        {"keyup Right", KeyLeftHeld | KeyLeftWins},     // and hands back to Left on release
        {"keyup Left", 0},
        {"key d", KeyAWins},  // a tap of D leaves only its pair's wins bit
        {"key Escape", KeyAWins | KeyEscPressed},
        {"key Return F2 Tab shift", KeyAWins | KeyEscPressed},  // keys outside the table
        {"keydown w", KeyAWins | KeyEscPressed | KeyWHeld | KeyWWins},
        {"keyup w", KeyAWins | KeyEscPressed},
        {"key space q z Up Down s a", KeyEscPressed | KeyUpWins | KeyWWins},  // A's release clears its bit
    };
    for (const Step& step : steps) {
        xdotool(step.keys);
        ASSERT_TRUE(keysArrived(picture.data())) << step.keys;
        EXPECT_EQ(inputWord, step.expected) << step.keys;
    }
}

TEST_F(WindowBackend, DeliversAutoRepeatKeyDowns) {
    const std::vector<uint8_t> picture(PictureBytes, 0);
    xdotool("keydown z");
    int downs = 0;
    inputWord = 0;
    keyUps = 0;
    // Each frame starts from an empty word: a frame with Z set saw a key-down of its own.
    showUntil(picture.data(), [&] {
        if (inputWord & KeyZPressed) ++downs;
        inputWord = 0;
        return downs >= 4;
    });
    const int upsWhileHeld = keyUps;
    xdotool("keyup z");
    EXPECT_GE(downs, 4) << "one key-down and then the keyboard's repeats";
    EXPECT_EQ(upsWhileHeld, 0) << "repeats come as key-downs alone";
    EXPECT_TRUE(keysArrived(picture.data()));
}

TEST_F(WindowBackend, AltEnterAndF11ShowAScaledFullscreenViewWithoutTouchingTheKeys) {
    const std::vector<uint8_t> picture = testPattern();
    for (const char* key : {"alt+Return", "F11"}) {
        ASSERT_EQ(differingOnceShown(picture, 80, 60, 1), 0u) << key;
        ASSERT_TRUE(keysArrived(picture.data()));
        inputWord = 0;
        xdotool(std::string("key ") + key);
        // The test screen is 1280 x 1024: a whole scale of 2, centred, 32 black rows above and below.
        EXPECT_EQ(differingOnceShown(picture, 0, 32, 2), 0u) << key;
        const std::vector<uint8_t> top = grabScreen(0, 0, 1280, 32);
        ASSERT_FALSE(top.empty());
        EXPECT_EQ(std::count(top.begin(), top.end(), 0), long(top.size())) << key;
        ASSERT_TRUE(keysArrived(picture.data())) << key;
        EXPECT_EQ(inputWord, 0u) << key;
        xdotool(std::string("key ") + key);
        EXPECT_EQ(differingOnceShown(picture, 80, 60, 1), 0u) << key;
        ASSERT_TRUE(keysArrived(picture.data())) << key;
        EXPECT_EQ(inputWord, 0u) << key;
    }
}

TEST_F(WindowBackend, SigtermIsARequestToClose) {
    const std::vector<uint8_t> picture(PictureBytes, 0);
    std::raise(SIGTERM);
    bool close = false;
    std::vector<KeyChange> keys;
    for (int i = 0; i < 5 && !close; ++i) {
        platform::showPicture(picture.data(), 1);
        close = platform::pumpEvents(1, keys);
    }
    EXPECT_TRUE(close);
}

}  // namespace
