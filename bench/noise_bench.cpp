// The noise engine's hot calls: noise1 and noise2 per sample, one stir, one full warm-up picture.
#include <benchmark/benchmark.h>

#include <vector>

#include "fixmath/noise.h"
#include "shell/screen.h"

namespace {

PermutationTable stirredTable() {
    PermutationTable table;
    initPermutation(table);
    RandomState random{0, 0};
    for (int32_t i = 0; i < 20; ++i) stirPermutation(table, random);
    return table;
}

// Coordinates walk like a landscape ray's samples: steady steps that cross cells at odd phases.
void Noise2(benchmark::State& state) {
    const PermutationTable table = stirredTable();
    int32_t x = -123456, y = 987654, sum = 0;
    for (auto _ : state) {
        for (int32_t k = 0; k < 1024; ++k) {
            sum += noise2(table, x, y, 255, 255);
            x += 1237;
            y -= 611;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(Noise2);

void Noise1(benchmark::State& state) {
    const PermutationTable table = stirredTable();
    int32_t x = -123456, sum = 0;
    for (auto _ : state) {
        for (int32_t k = 0; k < 1024; ++k) {
            sum += noise1(table, x, 255);
            x += 1237;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(Noise1);

void StirPermutation(benchmark::State& state) {
    PermutationTable table = stirredTable();
    RandomState random{0, 0};
    for (auto _ : state) {
        stirPermutation(table, random);
        benchmark::DoNotOptimize(table.entries);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StirPermutation);

// One warm-up frame's picture over the whole frame buffer.
void NoisePicture(benchmark::State& state) {
    const PermutationTable table = stirredTable();
    std::vector<uint8_t> picture(PictureBytes, 0);
    for (auto _ : state) {
        drawNoisePicture(picture.data(), table, 640, 480);
        benchmark::DoNotOptimize(picture.data());
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(NoisePicture);

}  // namespace
