// The landscape's sphere, drawn once as the scene draws it: frame 64, camera at rest, heading 0, and a
// wave table stirred for 100 frames.
#include <benchmark/benchmark.h>

#include <vector>

#include "fixmath/noise.h"
#include "fixmath/permutation.h"
#include "fixmath/trig.h"
#include "landscape/sphere.h"
#include "shell/screen.h"

static void SphereDraw(benchmark::State& state) {
    std::vector<uint8_t> frame(PictureBytes, 90);
    PermutationTable table;
    initPermutation(table);
    RandomState random{0, 0};
    for (int i = 0; i < 100; ++i) stirPermutation(table, random);
    const int32_t frameCount = 64;  // the ball right of the middle, on row 240
    const int32_t centre[3] = {4 * sin1024(4 * frameCount), 4 * cos1024(4 * frameCount), 1048576};
    const int32_t light[3] = {8 * sin1024(0), 1572864, 8 * cos1024(0)};
    for (auto _ : state) {
        drawSphere(frame.data(), centre, 106496, light, sphereTexture, &table, frameCount);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(SphereDraw);
