// The columns of a view pass in bands. Within a frame a column paints only itself and reads, besides
// the scene, the pixel to its left, which no column of the frame paints (every other column is
// drawn). What crosses columns is the island flag of ColumnCarry.
#include "landscape/column_bands.h"

#include <chrono>

#include "landscape/terrain.h"
#include "shell/bands.h"

namespace {

PaintedColumn painted[MaximumBands][PaintedGroup];  // each band's group

// Where the bands of a kind of pass begin, moved frame by frame towards equal drawing times: a column
// over the island costs several at sea. Any split draws the same pixels.
struct Split {
    int32_t bands = 0, count = 0;
    int32_t begin[MaximumBands + 1];  // band b has columns begin[b] .. begin[b + 1] - 1
};
Split splits[3];  // one view; the stereo pair's left and right passes

void splitEvenly(Split& split, int32_t bands, int32_t count) {
    split.bands = bands;
    split.count = count;
    for (int32_t b = 0; b <= bands; ++b) split.begin[b] = bandStart(count, b, bands);
}

// Moves each boundary halfway to where the last frame's times say the work divides evenly, keeping
// a column a band at least.
void rebalance(Split& split, const int64_t* nanoseconds) {
    const int32_t bands = split.bands;
    double total = 0;
    for (int32_t b = 0; b < bands; ++b) total += double(nanoseconds[b] > 0 ? nanoseconds[b] : 1);
    int32_t next[MaximumBands + 1];
    next[0] = 0;
    next[bands] = split.count;
    double before = 0;  // time of the bands before band b
    int32_t b = 0;
    for (int32_t j = 1; j < bands; ++j) {
        const double due = total * j / bands;
        double time = double(nanoseconds[b] > 0 ? nanoseconds[b] : 1);
        while (before + time < due && b < bands - 1) {
            before += time;
            ++b;
            time = double(nanoseconds[b] > 0 ? nanoseconds[b] : 1);
        }
        const double at = split.begin[b] + (due - before) / time * (split.begin[b + 1] - split.begin[b]);
        int32_t column = int32_t((split.begin[j] + at) / 2 + 0.5);
        if (column < next[j - 1] + 1) column = next[j - 1] + 1;
        if (column > split.count - (bands - j)) column = split.count - (bands - j);
        next[j] = column;
    }
    for (int32_t j = 0; j <= bands; ++j) split.begin[j] = next[j];
}

struct PassWork {
    const LandscapeScene& scene;
    const ViewColumns& view;
    const Split& split;
    bool carryIn;
    bool carryOut[MaximumBands];
    int64_t nanoseconds[MaximumBands];  // each band's drawing time
};

void drawBand(void* context, int32_t band, int32_t) {
    PassWork& w = *static_cast<PassWork*>(context);
    const int32_t bands = w.split.bands;
    if (band >= bands) return;
    const auto started = std::chrono::steady_clock::now();
    const ViewColumns& v = w.view;
    const int32_t begin = w.split.begin[band], end = w.split.begin[band + 1];
    auto rayX = [&v](int32_t i) { return int32_t(uint32_t(v.dx) + uint32_t(i) * uint32_t(v.stepX)); };
    auto rayY = [&v](int32_t i) { return int32_t(uint32_t(v.dy) + uint32_t(i) * uint32_t(v.stepY)); };
    ColumnCarry carry{w.carryIn};
    PaintedColumn* group = painted[band];
    // A band's first column needs the flag the column before it hands on. That column's march is run
    // again here, so the band need not wait; only a first sample on the island reads the flag.
    if (band > 0 && columns::onIsland(rayX(begin), rayY(begin)))
        carry.previousSampleIsland =
            lastSampleOnIsland(w.scene, group[0], rayX(begin - 1), rayY(begin - 1), v.camera);
    for (int32_t i = begin; i < end; i += PaintedGroup) {
        const int32_t count = end - i < PaintedGroup ? end - i : PaintedGroup;
        for (int32_t k = 0; k < count; ++k)
            renderColumn(w.scene, carry, group[k], v.first + 2 * (i + k), v.base, rayX(i + k), rayY(i + k),
                         v.camera);
        putColumns(w.scene.target, v.first + 2 * i, group, count);
    }
    w.carryOut[band] = carry.previousSampleIsland;
    w.nanoseconds[band] =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started)
            .count();
}

}  // namespace

void drawViewColumns(const LandscapeScene& scene, ColumnCarry& carry, const ViewColumns& view) {
    int32_t bands = bandRunner.threads;
    if (bands > view.count) bands = view.count > 0 ? view.count : 1;
    Split& split = splits[view.count == PictureWidth / 2 ? 0 : (view.base == 0 ? 1 : 2)];
    if (split.bands != bands || split.count != view.count) splitEvenly(split, bands, view.count);
    PassWork work{scene, view, split, carry.previousSampleIsland, {}, {}};
    runBands(drawBand, &work);
    carry.previousSampleIsland = work.carryOut[bands - 1];
    if (bands > 1) rebalance(split, work.nanoseconds);
}
