// The slide show's frames: a wave-in frame, an index-page frame, a dissolve step, and the text of a
// full page paragraph.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "fixmath/trig.h"
#include "presentation/page_document.h"
#include "presentation/page_visuals.h"
#include "presentation/show.h"
#include "raster/automaton.h"
#include "raster/picture_ops.h"
#include "raster/text.h"

namespace {

Show show;  // static: a show holds its screen and its pages' buffers
Screen& screen = show.screen;
Presentation& presentation = show.presentation;

// The pictures and the document are read from the assets folder, as the program does.
void useAssets() {
    static const bool done = [] {
        std::filesystem::current_path(VORTANE_SOURCE_DIR "/assets");
        presentation.frameBuffer = screen.FrameBuffer;
        presentation.byteMap = screen.ByteMap;
        return true;
    }();
    (void)done;
}

void WaveInFrame(benchmark::State& state) {
    useAssets();
    loadPicture(presentation.PictureBuffer, PictureWidth, PictureHeight, '1');
    int32_t n = 128;
    for (auto _ : state) {
        waveWarp(screen.FrameBuffer, presentation.PictureBuffer, 2 * n, (2 * n) & 255);
        n = n > 1 ? n - 1 : 128;
        benchmark::DoNotOptimize(screen.FrameBuffer[0]);
    }
}

void IndexPageFrame(benchmark::State& state) {
    useAssets();
    presentation.PageNumber = IndexPage;
    enterPage(show, PageStage::DrawFrame);
    for (auto _ : state) {
        presentation.frameStamp += 1;
        presentation.holdMs = 0;  // its 15 ms pause is the program's to make
        drawPageFrame(show);
        benchmark::DoNotOptimize(screen.FrameBuffer[0]);
    }
}

void DissolveStep(benchmark::State& state) {
    useAssets();
    loadPicture(presentation.PictureBuffer, PictureWidth, PictureHeight, '2');
    tintedCopy(screen.FrameBuffer, presentation.PictureBuffer, PictureWidth, PictureHeight, 0, 0, 0, 32, 64);
    randomGreyFill(presentation.PictureBuffer, PictureWidth, PictureHeight, 3, show.random);
    int32_t i = 0;
    for (auto _ : state) {
        automatonStep(presentation.PictureBuffer, PictureWidth, PictureHeight, i & 1);
        blendToward(screen.FrameBuffer, presentation.PictureBuffer);
        if (i & 32) fadeStep(screen.FrameBuffer);
        i = (i + 1) % 48;
        benchmark::DoNotOptimize(screen.FrameBuffer[0]);
    }
}

void DrawTextParagraph(benchmark::State& state) {
    useAssets();
    // A full page paragraph: page 2's words as one block of justified text.
    std::string block;
    for (int line = 0; line < 22; ++line) block += "The landscape grows out of gradient noise on a lattice. ";
    for (auto _ : state) {
        screen.TextCursor = 0;
        drawText(screen, block.c_str(), 3, pageTextBlocked);
        benchmark::DoNotOptimize(screen.FrameBuffer[0]);
    }
}

}  // namespace

BENCHMARK(WaveInFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(IndexPageFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(DissolveStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawTextParagraph)->Unit(benchmark::kMicrosecond);
