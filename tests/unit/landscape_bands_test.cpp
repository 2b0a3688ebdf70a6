// The landscape drawn in bands on several threads, the sphere over each group of columns as soon as
// it is in, gives the frames of one thread (all columns, the specks, then the whole sphere), byte for
// byte: on random scenes over the island (where a band's first column reads the flag the column
// before hands on), at sea, far out where the island test wraps, in the stereo pair and in the air;
// with bands that take over the columns others have left; and with a speck under the sphere.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fixmath/noise.h"
#include "fixmath/trig.h"
#include "landscape/landscape_scene.h"
#include "landscape/scene_drawing.h"
#include "shell/bands.h"
#include "shell/screen.h"
#include "shell/threads/band_threads.h"
#include "tests/support/test_support.h"

namespace {

// Static: a scene holds its tables and the sky's rows, a screen its 3 MB picture.
LandscapeScene start, scene;
Screen screen;
SceneDrawing drawing;     // the bands' state, carried from draw to draw as from frame to frame
RandomState tableStream;  // what the random scenes' wave tables are stirred from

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
    initLandscapeScene(s, screen);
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
    for (int32_t k = random.range(0, 20); k > 0; --k) stirPermutation(s.waveTable, tableStream);
}

// Bands run one after another on the calling thread, in order or the last first: each finds the bands
// after (or before) it untouched and takes over the back halves of their columns, which then start
// with the flag of a column marched again. In order, the first band also draws the pass's last column.
void runInOrder(BandJob job, void* context) {
    for (int32_t b = 0; b < bandRunner.threads; ++b) job(context, b, bandRunner.threads);
}
void runLastFirst(BandJob job, void* context) {
    for (int32_t b = bandRunner.threads - 1; b >= 0; --b) job(context, b, bandRunner.threads);
}

void prepare(const std::vector<uint8_t>& previous) {
    scene = start;
    std::memcpy(screen.FrameBuffer, previous.data(), PictureBytes);
}

// The frame's stir of the wave table draws from the generator: each draw starts it alike.
std::vector<uint8_t> drawOn(int32_t threads, const std::vector<uint8_t>& previous, RandomState generator) {
    useBandThreads(threads);
    prepare(previous);
    stepLandscapeScene(scene, drawing, 0, generator);
    return std::vector<uint8_t>(screen.FrameBuffer, screen.FrameBuffer + PictureBytes);
}

std::vector<uint8_t> drawOneByOne(int32_t bands, bool lastFirst, const std::vector<uint8_t>& previous,
                                  RandomState generator) {
    useBandThreads(1);
    const BandRunner before = bandRunner;
    bandRunner = {bands, lastFirst ? runLastFirst : runInOrder};
    prepare(previous);
    stepLandscapeScene(scene, drawing, 0, generator);
    bandRunner = before;
    return std::vector<uint8_t>(screen.FrameBuffer, screen.FrameBuffer + PictureBytes);
}

// Where two frames differ first, as text.
std::string firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t at = 0;
    while (a[at] == b[at]) ++at;
    return "scene (x " + std::to_string(start.posX) + ", y " + std::to_string(start.posY) + ", heading " +
           std::to_string(start.heading) + ", frame " + std::to_string(start.frameCount) + ", two views " +
           std::to_string(int(start.twoView)) + "): first difference at column " +
           std::to_string(at / 3 % PictureWidth) + ", row " + std::to_string(at / 3 / PictureWidth);
}

void randomPrevious(SplitMix& random, std::vector<uint8_t>& previous) {
    // The terrain averages with the pixels the previous frame left: any pixels will do.
    for (size_t i = 0; i < PictureBytes; i += 8) {
        const uint64_t bytes = random.next();
        std::memcpy(previous.data() + i, &bytes, 8);
    }
}

// count random scenes from seed, each drawn on one thread first: check(n, previous, generator, one)
// draws scene n again from the same previous frame and generator and compares with `one`.
template <typename Check>
void forRandomScenes(uint64_t seed, int32_t count, Check check) {
    SplitMix random{seed};
    std::vector<uint8_t> previous(PictureBytes);
    for (int32_t n = 0; n < count; ++n) {
        randomScene(random, start);
        randomPrevious(random, previous);
        const RandomState generator{uint32_t(random.next()), uint8_t(random.next())};
        check(n, previous, generator, drawOn(1, previous, generator));
    }
    useBandThreads(1);
}

TEST(LandscapeBands, AnyNumberOfThreadsDrawsTheFramesOfOne) {
    forRandomScenes(20261226, 150,
                    [](int32_t n, const auto& previous, RandomState generator, const auto& one) {
                        for (int32_t threads : {2, 3, 4, 7}) {
                            const std::vector<uint8_t> many = drawOn(threads, previous, generator);
                            if (many != one)
                                FAIL() << threads << " threads, " << n << ": " << firstDifference(many, one);
                        }
                    });
}

TEST(LandscapeBands, ColumnsTakenOverFromAnotherBandDrawTheFramesOfOne) {
    forRandomScenes(
        20261227, 60, [](int32_t n, const auto& previous, RandomState generator, const auto& one) {
            for (int32_t bands : {2, 4, 7}) {
                for (bool lastFirst : {false, true}) {
                    const std::vector<uint8_t> taken = drawOneByOne(bands, lastFirst, previous, generator);
                    if (taken != one)
                        FAIL() << bands << " bands, last first " << lastFirst << ", " << n << ": "
                               << firstDifference(taken, one);
                }
            }
        });
}

// Speck 0 aimed at the middle of the coming frame's sphere, which is then drawn over it; in both
// views and on both sets of columns.
TEST(LandscapeBands, TheSphereLiesOverTheSpecks) {
    SplitMix random{20261228};
    std::vector<uint8_t> previous(PictureBytes);
    for (uint8_t twoView : {0, 1}) {
        for (int32_t frame : {255, 256}) {  // the coming frame's sphere is at the top of its circle
            SCOPED_TRACE(testing::Message() << "two views " << int(twoView) << ", frame " << frame);
            initLandscapeScene(start, screen);
            start.frameCount = frame;
            start.twoView = twoView;
            // At heading 0 and height 0 the speck shows at column 1660 - age / 4, row height / 4 + 288.
            const int32_t angle = int32_t(4u * uint32_t(frame + 1));
            const int32_t column = 320 + 4 * sin1024(angle) * 320 / 1048576;
            const int32_t row = 240 + 4 * cos1024(angle) * 320 / 1048576;
            start.speckAge[0] = 4 * (1660 - column);
            start.speckHeight[0] = 4 * (row - 288);
            start.speckTimer[0] = 0;
            randomPrevious(random, previous);
            const RandomState generator{uint32_t(random.next()), uint8_t(random.next())};
            const std::vector<uint8_t> one = drawOn(1, previous, generator);
            // The sphere's grey, never the speck's: the speck is under the sphere.
            const uint8_t* under = one.data() + (size_t(row) * PictureWidth + size_t(column)) * 3;
            ASSERT_FALSE(under[0] == 64 && under[1] == 64 && under[2] == 64);
            ASSERT_TRUE(under[0] == under[1] && under[1] == under[2]);
            for (int32_t threads : {2, 4}) {
                const std::vector<uint8_t> drawn = drawOn(threads, previous, generator);
                if (drawn != one) FAIL() << threads << " threads: " << firstDifference(drawn, one);
            }
        }
    }
    useBandThreads(1);
}

}  // namespace
