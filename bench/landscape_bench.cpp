// The landscape page's frames: a scene frame in one view and in the stereo pair, on one thread and in
// bands on several, and a warm-up frame.
#include <benchmark/benchmark.h>

#include "landscape/landscape_page.h"
#include "shell/screen.h"
#include "shell/threads/band_threads.h"

namespace {

// Static: the page's scene and drawing state, and the screen it draws into.
LandscapePage page;
Screen screen;
RandomState random;

// A scene a few hundred frames into a flight, so that the tables are stirred and the view moves.
void prepare(uint8_t twoView) {
    enterLandscape(page, screen);
    for (int i = 0; i < 63; ++i) landscapeFrame(page, screen, random);
    for (int i = 0; i < 200; ++i) stepLandscapeScene(page.scene, page.drawing, 0, random);
    page.scene.twoView = twoView;
}

void sceneFrames(benchmark::State& state, uint8_t twoView) {
    prepare(twoView);
    for (auto _ : state) {
        stepLandscapeScene(page.scene, page.drawing, 0, random);
        benchmark::DoNotOptimize(screen.FrameBuffer[0]);
    }
    state.SetItemsProcessed(state.iterations());
}

void LandscapeSceneFrame(benchmark::State& state) { sceneFrames(state, 0); }
void LandscapeSceneFrameTwoView(benchmark::State& state) { sceneFrames(state, 1); }

// The scene frame on state.range(0) threads; the frames are the same as on one.
void LandscapeSceneFrameThreads(benchmark::State& state) {
    useBandThreads(int32_t(state.range(0)));
    sceneFrames(state, 0);
    useBandThreads(1);
}

void LandscapeWarmupFrame(benchmark::State& state) {
    enterLandscape(page, screen);
    for (auto _ : state) {
        page.pageFrames = 0;  // stay in the warm-up
        landscapeFrame(page, screen, random);
        benchmark::DoNotOptimize(screen.FrameBuffer[0]);
    }
}

}  // namespace

BENCHMARK(LandscapeSceneFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(LandscapeSceneFrameTwoView)->Unit(benchmark::kMillisecond);
BENCHMARK(LandscapeSceneFrameThreads)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LandscapeWarmupFrame)->Unit(benchmark::kMillisecond);
