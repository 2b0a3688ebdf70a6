// The landscape's paths, the one-step code, its 128-bit lane copies and its AVX2 copies, draw the same
// scene frames byte for byte: on random scenes from near the island to the position clamp and far out where
// the island test wraps, at every heading, in the air, in the stereo pair, and with frame counts about to
// wrap.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "fixmath/cpu_dispatch.h"
#include "fixmath/noise.h"
#include "fixmath/random.h"
#include "landscape/landscape_scene.h"
#include "landscape/scene_drawing.h"
#include "shell/keys.h"
#include "shell/screen.h"

namespace {

constexpr int32_t SceneCount = 600;

// Static: a scene holds its tables and the sky's rows, a screen its 3 MB picture.
LandscapeScene start, scene;
Screen screen;
SceneDrawing drawing;
RandomState tableStream;  // what the random scenes' wave tables are stirred from

int32_t between(std::mt19937_64& random, int64_t lo, int64_t hi) {
    return int32_t(std::uniform_int_distribution<int64_t>(lo, hi)(random));
}

// A position in 1/256 march unit: near the island, anywhere, near the clamp, or out where the island
// test's sum of squares wraps (beyond about 1.48 million march units).
int32_t position(std::mt19937_64& random) {
    const int32_t sign = random() & 1 ? 1 : -1;
    switch (random() % 4) {
        case 0:
            return between(random, -(int64_t(1) << 27), int64_t(1) << 27);
        case 1:
            return between(random, -PositionLimit, PositionLimit);
        case 2:
            return sign * between(random, PositionLimit - (int64_t(1) << 20), PositionLimit);
        default:
            return sign * between(random, int64_t(1480000) * 256, int64_t(1600000) * 256);
    }
}

// A frame count anywhere, or a few frames before 2^31 or 2^32 (the step adds one first).
int32_t frameCount(std::mt19937_64& random) {
    switch (random() % 3) {
        case 0:
            return int32_t(uint32_t(random()));
        case 1:
            return int32_t(0x7FFFFFFFu - uint32_t(random() % 4));
        default:
            return int32_t(0xFFFFFFFFu - uint32_t(random() % 4));
    }
}

void randomScene(std::mt19937_64& random, LandscapeScene& s) {
    initLandscapeScene(s, screen);
    s.posX = position(random);
    s.posY = position(random);
    s.heading = between(random, 0, 1023);
    s.turnRate = random() % 2 ? 0 : between(random, 0, 1023);
    s.speed = between(random, -24, 24);
    if (random() % 2) {  // in the air: anywhere on a jump's way up or down
        s.height = between(random, 1, 2400);
        s.climbRate = between(random, -383, 384);
        s.climbAccel = -32;
    }
    s.frameCount = frameCount(random);
    s.twoView = uint8_t(random() % 2);
    for (int32_t i = 0; i < 4; ++i) {
        s.speckAge[i] = between(random, 0, 4000);
        s.speckHeight[i] = between(random, 0, 400);
        s.speckTimer[i] = between(random, -256, 1500);
    }
    // Tables stirred a while, as a flight leaves them.
    for (int32_t k = between(random, 0, 40); k > 0; --k) stirPermutation(s.waveTable, tableStream);
}

uint32_t randomKeys(std::mt19937_64& random) {
    const uint32_t keys[] = {KeyLeftHeld, KeyRightHeld, KeyUpHeld, KeyDownHeld, KeySpaceHeld, KeyZPressed};
    uint32_t word = 0;
    for (uint32_t key : keys)
        if (random() % 4 == 0) word |= key;
    return word;
}

enum class Path { OneStep, Lanes, Avx2 };

// One scene frame from the given start, on one path.
std::vector<uint8_t> drawOn(Path path, const LandscapeScene& from, const std::vector<uint8_t>& previous,
                            RandomState generator, uint32_t keys) {
    setAvx2Paths(path == Path::Avx2);
    setLanePaths(path != Path::OneStep);  // the AVX2 copies run beside the lane ones
    scene = from;
    std::memcpy(screen.FrameBuffer, previous.data(), PictureBytes);
    stepLandscapeScene(scene, drawing, keys, generator);
    return std::vector<uint8_t>(screen.FrameBuffer, screen.FrameBuffer + PictureBytes);
}

TEST(LandscapePaths, EveryPathDrawsTheSameFramesAsTheOneStepCode) {
    const bool lanesWereOn = lanePathsOn();
    std::vector<Path> others;
    if (setLanePaths(true)) others.push_back(Path::Lanes);
    if (avx2Available()) others.push_back(Path::Avx2);
    if (others.empty()) GTEST_SKIP() << "this build or processor has no other path to compare with";
    std::mt19937_64 random(20261225);
    std::vector<uint8_t> previous(PictureBytes);
    for (int32_t n = 0; n < SceneCount; ++n) {
        randomScene(random, start);
        // The terrain averages with the pixels the previous frame left: any pixels will do.
        for (size_t i = 0; i < PictureBytes; i += 8) {
            const uint64_t bytes = random();
            std::memcpy(previous.data() + i, &bytes, 8);
        }
        const uint32_t keys = randomKeys(random);
        const RandomState generator{uint32_t(random()), uint8_t(random())};
        const std::vector<uint8_t> oneStep = drawOn(Path::OneStep, start, previous, generator, keys);
        for (const Path path : others) {
            const std::vector<uint8_t> other = drawOn(path, start, previous, generator, keys);
            if (oneStep != other) {
                size_t at = 0;
                while (oneStep[at] == other[at]) ++at;
                const size_t pixel = at / 3;
                FAIL() << (path == Path::Lanes ? "lanes" : "AVX2") << ", scene " << n << " (x " << start.posX
                       << ", y " << start.posY << ", heading " << start.heading << ", frame "
                       << start.frameCount << ", height " << start.height << ", two views "
                       << int(start.twoView) << "): first difference at column " << pixel % PictureWidth
                       << ", row " << pixel / PictureWidth;
            }
        }
    }
    setAvx2Paths(true);
    setLanePaths(lanesWereOn);
}

}  // namespace
