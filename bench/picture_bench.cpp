// Whole-picture operations, timed on one 640 x 480 picture.
#include <benchmark/benchmark.h>

#include <vector>

#include "raster/picture_ops.h"
#include "shell/screen.h"

static void FadeStep(benchmark::State& state) {
    // Filled once, outside the timed loop and never reset, so each pass fades what the pass before
    // it left.
    std::vector<uint8_t> picture(PictureBytes, 200);
    for (auto _ : state) {
        fadeStep(picture.data());
        benchmark::DoNotOptimize(picture.data());
    }
}
BENCHMARK(FadeStep);
