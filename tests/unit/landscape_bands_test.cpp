// The landscape drawn in bands on several threads gives the frames of one thread, byte for byte: on
// random scenes over the island (where a band's first column reads the flag the column before hands
// on), at sea, far out where the island test wraps, in the stereo pair and in the air.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "fixmath/noise.h"
#include "landscape/landscape_scene.h"
#include "shell/screen.h"
#include "shell/threads/band_threads.h"
#include "tests/support/test_support.h"

namespace {

LandscapeScene start, scene;  // static: a scene holds its tables and the sky's rows

// A value in lo..hi, both included, over ranges wider than SplitMix::range takes.
int32_t between(SplitMix& random, int64_t lo, int64_t hi) {
    return int32_t(lo + int64_t(random.next() % uint64_t(hi - lo + 1)));
}

// A position in 1/256 march unit: over the island, near it, anywhere, or out where the island test's
// sum of squares wraps (beyond about 1.48 million march units).
int32_t position(SplitMix& random) {
    const int32_t sign = random.next() & 1 ? 1 : -1;
    switch (random.next() % 4) {
        case 0:
            return random.range(-(int32_t(1) << 25), int32_t(1) << 25);
        case 1:
            return random.range(-(int32_t(1) << 27), int32_t(1) << 27);
        case 2:
            return between(random, -PositionLimit, PositionLimit);
        default:
            return sign * random.range(1480000 * 256, 1600000 * 256);
    }
}

void randomScene(SplitMix& random, LandscapeScene& s) {
    initLandscapeScene(s);
    s.posX = position(random);
    s.posY = position(random);
    s.heading = random.range(0, 1023);
    s.frameCount = random.any32();
    s.twoView = uint8_t(random.next() % 2);
    if (random.next() % 2) s.height = random.range(1, 2400);
    for (int32_t i = 0; i < 4; ++i) {
        s.speckAge[i] = random.range(0, 4000);
        s.speckHeight[i] = random.range(0, 400);
        s.speckTimer[i] = random.range(-256, 1500);
    }
    for (int32_t k = random.range(0, 20); k > 0; --k) stirPermutation(s.waveTable);
}

// The frame's stir of the wave table draws from the shared generator: each draw starts it alike.
std::vector<uint8_t> drawOn(int32_t threads, const std::vector<uint8_t>& previous, RandomState generator) {
    useBandThreads(threads);
    const GeneratorAt at(generator);
    scene = start;
    std::memcpy(screen.FrameBuffer, previous.data(), PictureBytes);
    InputWord = 0;
    stepLandscapeScene(scene);
    return std::vector<uint8_t>(screen.FrameBuffer, screen.FrameBuffer + PictureBytes);
}

TEST(LandscapeBands, AnyNumberOfThreadsDrawsTheFramesOfOne) {
    SplitMix random{20261226};
    std::vector<uint8_t> previous(PictureBytes);
    for (int32_t n = 0; n < 150; ++n) {
        randomScene(random, start);
        // The terrain averages with the pixels the previous frame left: any pixels will do.
        for (size_t i = 0; i < PictureBytes; i += 8) {
            const uint64_t bytes = random.next();
            std::memcpy(previous.data() + i, &bytes, 8);
        }
        const RandomState generator{uint32_t(random.next()), uint8_t(random.next())};
        const std::vector<uint8_t> one = drawOn(1, previous, generator);
        for (int32_t threads : {2, 3, 4, 7}) {
            const std::vector<uint8_t> many = drawOn(threads, previous, generator);
            if (many == one) continue;
            size_t at = 0;
            while (many[at] == one[at]) ++at;
            FAIL() << threads << " threads, scene " << n << " (x " << start.posX << ", y " << start.posY
                   << ", heading " << start.heading << ", frame " << start.frameCount << ", two views "
                   << int(start.twoView) << "): first difference at column " << at / 3 % PictureWidth
                   << ", row " << at / 3 / PictureWidth;
        }
    }
    useBandThreads(1);
    screen.keepHeldKeys = 0;
}

}  // namespace
