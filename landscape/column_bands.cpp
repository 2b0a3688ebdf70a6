// The columns of a view pass in bands. Within a frame a column paints only itself and reads, besides
// the scene, the pixel to its left, which no column of the frame paints (every other column is
// drawn). What crosses columns is the island flag of ColumnCarry, and the word the terrain's blend
// reads, which ends with the red byte of the column two to the left (read and discarded).
#include "landscape/column_bands.h"

#include <atomic>
#include <chrono>

#include "landscape/terrain.h"
#include "shell/bands.h"

namespace {

// A band's first column needs the flag the column before it hands on. That column's march is run
// again here, so the band need not wait: nothing of this picture is shown.
uint8_t scratchPicture[PictureBytes];

// Holds a pass's number once the band's first column is drawn.
std::atomic<uint32_t> firstColumnDone[MaximumBands];
uint32_t passNumber = 0;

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
// two columns a band at least.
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
        if (column < next[j - 1] + 2) column = next[j - 1] + 2;
        if (column > split.count - 2 * (bands - j)) column = split.count - 2 * (bands - j);
        next[j] = column;
    }
    for (int32_t j = 0; j <= bands; ++j) split.begin[j] = next[j];
}

struct PassWork {
    const LandscapeScene& scene;
    const ViewColumns& view;
    const Split& split;
    bool carryIn;
    uint32_t number;  // this pass's, for firstColumnDone
    bool carryOut[MaximumBands];
    int64_t nanoseconds[MaximumBands];  // each band's drawing time, waits left out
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
    // Only a first sample on the island reads the flag.
    if (band > 0 && columns::onIsland(rayX(begin), rayY(begin)))
        carry.previousSampleIsland = lastSampleOnIsland(w.scene, scratchPicture, v.first + 2 * (begin - 1),
                                                        rayX(begin - 1), rayY(begin - 1), v.camera);
    auto waited = std::chrono::steady_clock::duration::zero();
    for (int32_t i = begin; i < end; ++i) {
        // The next band's first column reads next to the last column (column 0 reads the end of the
        // row below): it must have done so before the last column is painted.
        if (i == end - 1 && bands > 1) {
            const auto waitFrom = std::chrono::steady_clock::now();
            awaitBandFlag(firstColumnDone[(band + 1) % bands], w.number);
            waited = std::chrono::steady_clock::now() - waitFrom;
        }
        renderColumn(w.scene, carry, v.first + 2 * i, v.base, rayX(i), rayY(i), v.camera);
        if (i == begin) firstColumnDone[band].store(w.number, std::memory_order_release);
    }
    w.carryOut[band] = carry.previousSampleIsland;
    w.nanoseconds[band] = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now() - started - waited)
                              .count();
}

}  // namespace

void drawViewColumns(const LandscapeScene& scene, ColumnCarry& carry, const ViewColumns& view) {
    // Two columns a band at least, or a band's first column would also be its last and the bands
    // could wait for each other in a ring.
    int32_t bands = bandRunner.threads;
    if (bands > view.count / 2) bands = view.count / 2 > 0 ? view.count / 2 : 1;
    Split& split = splits[view.count == PictureWidth / 2 ? 0 : (view.base == 0 ? 1 : 2)];
    if (split.bands != bands || split.count != view.count) splitEvenly(split, bands, view.count);
    PassWork work{scene, view, split, carry.previousSampleIsland, ++passNumber, {}, {}};
    runBands(drawBand, &work);
    carry.previousSampleIsland = work.carryOut[bands - 1];
    if (bands > 1) rebalance(split, work.nanoseconds);
}
