// Differential fuzz target for the landscape's paths: a scene state made from the input, one scene
// frame drawn by the one-step code and one by each copy this build and processor have (the 128-bit
// lanes, AVX2), from the same pixels, random stream and keys. The pictures (the whole FrameBuffer),
// the scenes and the random streams after them must be equal. With no copy the one-step code alone
// draws, which still runs every frame under the sanitizers.
//
// The state stays within what a flight can reach, since a state past it would trip the sanitizers on
// sums the program never forms: move() clamps both coordinates to +-PositionLimit, a jump keeps the
// height within 0..2400 and the climb rate within -384..384, speed stays within -24..24 and the specks'
// counters within a few thousand. Heading and turn rate take every angle, the frame count every value.
//
// Input, missing bytes reading as zero:
//   x, y: a region byte (0 near the island, 1 anywhere, 2 near the clamp, 3 out where the island
//     test's sum of squares wraps; bit 2 the sign of the last two) and 4 bytes within it,
//   heading (2 bytes), turn rate (2 bytes), speed (1 byte),
//   flags (1 byte: bit 0 stereo pair, bit 1 in the air, bits 2-3 the frame count's region),
//   height (2 bytes), climb rate (2 bytes), frame count (4 bytes),
//   4 specks x (age 2 bytes, height 2 bytes, timer 2 bytes),
//   stirs of the wave table (1 byte) and the stream they take (5 bytes),
//   keys (1 byte: the arrows, the winners and Space in bits 0-6, bit 7 Z),
//   the stream of the drawn frame (5 bytes), where the previous frame's pixels start (4 bytes).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fixmath/cpu_dispatch.h"
#include "fixmath/noise.h"
#include "fixmath/random.h"
#include "landscape/landscape_scene.h"
#include "landscape/scene_drawing.h"
#include "shell/keys.h"
#include "shell/screen.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Static: a scene holds its tables and the sky's rows, a screen its 3 MB picture.
LandscapeScene start, portable, wide;
Screen screen;
SceneDrawing drawing;
uint8_t portablePicture[sizeof screen.FrameBuffer];
// The terrain averages with the pixels the previous frame left: any pixels will do, so the previous
// frame is a window into one fixed noise pattern, made once.
constexpr size_t PatternBytes = 2 * PictureBytes;
uint8_t pattern[PatternBytes];
uint8_t tail[sizeof screen.FrameBuffer - PictureBytes];  // what the FrameBuffer holds behind the picture
// The paths: the one-step code, its lane copy, and the AVX2 copy (which runs beside the lanes).
enum class Path { OneStep, Lanes, Avx2 };
Path others[2];  // the copies drawn beside the one-step code
int32_t otherCount = 0;

// Beyond about 1.48 million march units the island test's sum of squares wraps.
constexpr int64_t WrapStart = int64_t(1480000) * 256, WrapSpan = int64_t(120000) * 256;

int32_t position(fuzz::Input& in) {
    const uint8_t region = in.byte();
    const int64_t sign = region & 4 ? -1 : 1;
    const int64_t raw = in.int32();
    const int64_t bits = int64_t(uint32_t(raw));
    switch (region & 3) {
        case 0:
            return int32_t(raw >> 4);  // within 2^27 of the island
        case 1:
            return int32_t(raw < -PositionLimit ? -PositionLimit : raw > PositionLimit ? PositionLimit : raw);
        case 2:
            return int32_t(sign * (PositionLimit - (bits & 0xFFFFF)));
        default:
            return int32_t(sign * (WrapStart + bits % WrapSpan));
    }
}

uint16_t uint16(fuzz::Input& in) {
    const uint8_t low = in.byte();
    return uint16_t(low | in.byte() << 8);
}

RandomState stream(fuzz::Input& in) {
    const uint32_t counter = uint32_t(in.int32());
    return RandomState{counter, in.byte()};
}

// One scene frame from the start, on one path; the picture is left in the FrameBuffer. Returns the
// generator as the frame leaves it.
RandomState drawOn(Path path, LandscapeScene& scene, const uint8_t* previous, RandomState generator,
                   uint32_t keys) {
    setAvx2Paths(path == Path::Avx2);
    setLanePaths(path != Path::OneStep);
    scene = start;
    std::memcpy(screen.FrameBuffer, previous, PictureBytes);
    std::memcpy(screen.FrameBuffer + PictureBytes, tail, sizeof tail);
    stepLandscapeScene(scene, drawing, keys, generator);
    return generator;
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr,
                 "landscape_paths_fuzz: %s (x %d, y %d, heading %d, speed %d, height %d, climb %d, frame %d, "
                 "two views %d)\n",
                 what, int(start.posX), int(start.posY), int(start.heading), int(start.speed),
                 int(start.height), int(start.climbRate), int(start.frameCount), int(start.twoView));
    std::abort();
}

bool sameScene(const LandscapeScene& a, const LandscapeScene& b) {
    bool same = a.turnRate == b.turnRate && a.heading == b.heading && a.speed == b.speed &&
                a.climbRate == b.climbRate && a.climbAccel == b.climbAccel && a.posX == b.posX &&
                a.posY == b.posY && a.height == b.height && a.frameCount == b.frameCount &&
                a.target == b.target && a.twoView == b.twoView &&
                std::memcmp(&a.waveTable, &b.waveTable, sizeof a.waveTable) == 0 &&
                std::memcmp(&a.landTable, &b.landTable, sizeof a.landTable) == 0 &&
                std::memcmp(&a.skyRows, &b.skyRows, sizeof a.skyRows) == 0;
    for (int32_t i = 0; i < 4; ++i)
        same = same && a.speckAge[i] == b.speckAge[i] && a.speckHeight[i] == b.speckHeight[i] &&
               a.speckTimer[i] == b.speckTimer[i];
    for (int32_t i = 0; i < 3; ++i)
        same = same && a.sphereCentre[i] == b.sphereCentre[i] && a.sphereLight[i] == b.sphereLight[i];
    return same;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (setLanePaths(true)) others[otherCount++] = Path::Lanes;
    if (avx2Available()) others[otherCount++] = Path::Avx2;
    if (otherCount == 0)
        std::fprintf(stderr,
                     "landscape_paths_fuzz: no lane or AVX2 path in this build or on this processor; "
                     "the one-step code alone is drawn\n");
    uint32_t state = 20261225u;
    for (uint8_t& b : pattern) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = uint8_t(state >> 24);
    }
    for (size_t i = 0; i < sizeof tail; ++i) tail[i] = uint8_t(0x3C ^ (i * 29) ^ (i >> 8));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in{data, size};
    initLandscapeScene(start, screen);
    start.posX = position(in);
    start.posY = position(in);
    start.heading = uint16(in) & 1023;
    start.turnRate = uint16(in) & 1023;
    start.speed = in.byte() % 49 - 24;
    const uint8_t flags = in.byte();
    start.twoView = flags & 1;
    const int32_t height = uint16(in) % 2400 + 1, climb = uint16(in) % 769 - 384;
    if (flags & 2) {  // anywhere on a jump's way up or down
        start.height = height;
        start.climbRate = climb;
        start.climbAccel = -32;
    }
    const uint32_t frame = uint32_t(in.int32());
    // Anywhere, or a few frames before 2^31 or 2^32 (the step adds one first).
    switch ((flags >> 2) & 3) {
        case 1:
            start.frameCount = int32_t(0x7FFFFFFFu - frame % 4);
            break;
        case 2:
            start.frameCount = int32_t(0xFFFFFFFFu - frame % 4);
            break;
        default:
            start.frameCount = int32_t(frame);
    }
    for (int32_t i = 0; i < 4; ++i) {
        start.speckAge[i] = uint16(in) % 4001;
        start.speckHeight[i] = uint16(in) % 401;
        start.speckTimer[i] = uint16(in) % 1757 - 256;
    }
    // The wave table stirred a while, as a flight leaves it.
    const int32_t stirs = in.byte() % 41;
    RandomState stirStream = stream(in);
    for (int32_t k = 0; k < stirs; ++k) stirPermutation(start.waveTable, stirStream);
    const uint8_t keyByte = in.byte();
    const uint32_t keys = (keyByte & 0x7Fu) | (keyByte & 0x80u ? KeyZPressed : 0u);
    const RandomState generator = stream(in);
    const uint8_t* previous = pattern + uint32_t(in.int32()) % (PatternBytes - PictureBytes + 1);

    const RandomState portableAfter = drawOn(Path::OneStep, portable, previous, generator, keys);
    std::memcpy(portablePicture, screen.FrameBuffer, sizeof portablePicture);
    for (int32_t k = 0; k < otherCount; ++k) {
        const RandomState wideAfter = drawOn(others[k], wide, previous, generator, keys);
        if (std::memcmp(portablePicture, screen.FrameBuffer, sizeof portablePicture) != 0) {
            size_t at = 0;
            while (portablePicture[at] == screen.FrameBuffer[at]) ++at;
            if (at >= PictureBytes) fail("a byte past the picture in the FrameBuffer differs");
            std::fprintf(stderr, "landscape_paths_fuzz: the %s path differs first at column %d, row %d\n",
                         others[k] == Path::Lanes ? "lane" : "AVX2", int(at / 3 % PictureWidth),
                         int(at / 3 / PictureWidth));
            fail("the paths drew different pictures");
        }
        if (!sameScene(portable, wide)) fail("the paths left different scenes");
        if (wideAfter.counter != portableAfter.counter || wideAfter.last != portableAfter.last)
            fail("the paths took different amounts of the random stream");
    }
    return 0;
}
