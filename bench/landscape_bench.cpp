// The landscape page's frames: a scene frame in one view and in the stereo pair, and a warm-up frame.
#include <benchmark/benchmark.h>

#include "landscape/landscape_page.h"
#include "shell/screen.h"

namespace {

LandscapePage page;

// A scene a few hundred frames into a flight, so that the tables are stirred and the view moves.
void prepare(uint8_t twoView) {
    enterLandscape(page);
    InputWord = 0;
    for (int i = 0; i < 63; ++i) landscapeFrame(page);
    for (int i = 0; i < 200; ++i) stepLandscapeScene(page.scene);
    page.scene.twoView = twoView;
}

void sceneFrames(benchmark::State& state, uint8_t twoView) {
    prepare(twoView);
    for (auto _ : state) {
        stepLandscapeScene(page.scene);
        benchmark::DoNotOptimize(screen.FrameBuffer[0]);
    }
    state.SetItemsProcessed(state.iterations());
    screen.keepHeldKeys = 0;
}

void LandscapeSceneFrame(benchmark::State& state) { sceneFrames(state, 0); }
void LandscapeSceneFrameTwoView(benchmark::State& state) { sceneFrames(state, 1); }

void LandscapeWarmupFrame(benchmark::State& state) {
    enterLandscape(page);
    for (auto _ : state) {
        page.pageFrames = 0;  // stay in the warm-up
        landscapeFrame(page);
        benchmark::DoNotOptimize(screen.FrameBuffer[0]);
    }
    screen.keepHeldKeys = 0;
}

}  // namespace

BENCHMARK(LandscapeSceneFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(LandscapeSceneFrameTwoView)->Unit(benchmark::kMillisecond);
BENCHMARK(LandscapeWarmupFrame)->Unit(benchmark::kMillisecond);
