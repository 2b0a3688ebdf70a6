// The columns of a view pass in bands. Within a frame a column paints only itself and reads, besides
// the scene, the pixel to its left, which no column of the frame paints (every other column is
// drawn). What crosses columns is the island flag of ColumnCarry.
// A thread whose band is done takes over the back half of the band with most left, so that a slow
// band or a stalled core holds up the others less.
#include "landscape/column_bands.h"

#include <atomic>
#include <chrono>

#include "landscape/sky.h"
#include "landscape/terrain.h"
#include "shell/bands.h"

namespace {

const SkyRows& skyRowsOf(ColumnBands& bands, int32_t band, const LandscapeScene& scene, int32_t g) {
    if (band == 0) return scene.skyRows;
    BandSky& sky = bands.sky[band];
    if (!sky.made || sky.f != scene.frameCount || sky.g != g) {
        makeSkyRows(sky.rows, scene.frameCount, g);
        sky.made = true, sky.f = scene.frameCount, sky.g = g;
    }
    return sky.rows;
}

void splitEvenly(BandSplit& split, int32_t bands, int32_t count) {
    split.bands = bands;
    split.count = count;
    for (int32_t b = 0; b <= bands; ++b) split.begin[b] = bandStart(count, b, bands);
}

// Moves each boundary halfway to where the last frame's times say the work divides evenly, keeping
// a column a band at least.
void rebalance(BandSplit& split, const int64_t* nanoseconds) {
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

constexpr uint64_t columnsWord(uint32_t first, uint32_t end, uint32_t origin) {
    return uint64_t(first) | uint64_t(end) << 16 | uint64_t(origin) << 32;
}
inline uint32_t firstOf(uint64_t word) { return uint32_t(word) & 0xFFFFu; }
inline uint32_t endOf(uint64_t word) { return uint32_t(word >> 16) & 0xFFFFu; }
inline uint32_t originOf(uint64_t word) { return uint32_t(word >> 32); }

struct PassWork {
    ColumnBands& state;
    const LandscapeScene& scene;
    const ViewColumns& view;
    int32_t bands;
    bool carryIn;
    bool carryOut;                                   // as the pass's last column leaves it
    std::atomic<int64_t> nanoseconds[MaximumBands];  // the drawing time of each band's columns
};

// Takes columns from the front of `columns`: their count, 0 when none is left.
int32_t takeFront(BandColumns& columns, int32_t& first) {
    uint64_t word = columns.word.load(std::memory_order_acquire);
    for (;;) {
        const uint32_t from = firstOf(word), end = endOf(word);
        if (from >= end) return 0;
        // A whole group while there is one, never a smaller one at a band's end: each group is a pass
        // down the picture's rows.
        const uint32_t count = end - from < uint32_t(PaintedGroup) ? end - from : uint32_t(PaintedGroup);
        if (columns.word.compare_exchange_weak(word, columnsWord(from + count, end, originOf(word)),
                                               std::memory_order_acq_rel)) {
            first = int32_t(from);
            return int32_t(count);
        }
    }
}

// Takes the back half of the columns left to the band that has most, four at least: false when no
// band has so many.
bool takeBack(const PassWork& w, uint64_t& taken) {
    for (;;) {
        int32_t most = -1;
        uint64_t seen = 0;
        for (int32_t b = 0; b < w.bands; ++b) {
            const uint64_t word = w.state.left[b].word.load(std::memory_order_acquire);
            if (firstOf(word) < endOf(word) &&
                (most < 0 || endOf(word) - firstOf(word) > endOf(seen) - firstOf(seen))) {
                most = b;
                seen = word;
            }
        }
        if (most < 0 || endOf(seen) - firstOf(seen) < 4) return false;
        const uint32_t end = endOf(seen), middle = end - (end - firstOf(seen)) / 2;
        if (w.state.left[most].word.compare_exchange_strong(
                seen, columnsWord(firstOf(seen), middle, originOf(seen)), std::memory_order_acq_rel)) {
            taken = columnsWord(middle, end, originOf(seen));
            return true;
        }
    }
}

void drawBand(void* context, int32_t band, int32_t) {
    PassWork& w = *static_cast<PassWork*>(context);
    if (band >= w.bands) return;
    const ViewColumns& v = w.view;
    auto rayX = [&v](int32_t i) { return int32_t(uint32_t(v.dx) + uint32_t(i) * uint32_t(v.stepX)); };
    auto rayY = [&v](int32_t i) { return int32_t(uint32_t(v.dy) + uint32_t(i) * uint32_t(v.stepY)); };
    PaintedColumn* group = w.state.painted[band].columns;
    const SkyRows& sky = skyRowsOf(w.state, band, w.scene, v.camera.u >> 19);
    uint64_t word = w.state.left[band].word.load(std::memory_order_relaxed);
    // The band's own columns, then the back halves of others' while there are any.
    do {
        const auto started = std::chrono::steady_clock::now();
        const int32_t begin = int32_t(firstOf(word));
        ColumnCarry carry{w.carryIn};
        // The first column needs the flag the column before it hands on. That column's march is run
        // again here, so the band need not wait; only a first sample on the island reads the flag.
        if (begin > 0 && columns::onIsland(rayX(begin), rayY(begin)))
            carry.previousSampleIsland =
                lastSampleOnIsland(w.scene, group[0], rayX(begin - 1), rayY(begin - 1), v.camera);
        int32_t first = 0;
        for (int32_t count; (count = takeFront(w.state.left[band], first)) > 0;) {
            for (int32_t k = 0; k < count; ++k)
                renderColumn(w.scene, sky, carry, group[k], v.first + 2 * (first + k), v.base,
                             rayX(first + k), rayY(first + k), v.camera);
            putColumns(w.scene.target, v.first + 2 * first, group, count);
            if (v.overlay) {
                // From the pixel left of the first column, which only that column reads, to the last
                // column's: the next column's left pixel is the next group's.
                const int32_t from = v.first + 2 * first - 1, to = v.first + 2 * (first + count) - 2;
                v.overlay(v.overlayContext, band, from > 0 ? from : 0, to);
            }
            if (first + count == v.count) w.carryOut = carry.previousSampleIsland;
        }
        w.nanoseconds[originOf(word)].fetch_add(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started)
                .count(),
            std::memory_order_relaxed);
        if (!takeBack(w, word)) break;
        w.state.left[band].word.store(word, std::memory_order_release);
    } while (true);
}

}  // namespace

void drawViewColumns(ColumnBands& state, const LandscapeScene& scene, ColumnCarry& carry,
                     const ViewColumns& view) {
    int32_t bands = bandRunner.threads;
    if (bands > view.count) bands = view.count > 0 ? view.count : 1;
    BandSplit& split = state.splits[view.count == PictureWidth / 2 ? 0 : (view.base == 0 ? 1 : 2)];
    if (split.bands != bands || split.count != view.count) splitEvenly(split, bands, view.count);
    PassWork work{state, scene, view, bands, carry.previousSampleIsland, carry.previousSampleIsland, {}};
    for (int32_t b = 0; b < bands; ++b) {
        state.left[b].word.store(
            columnsWord(uint32_t(split.begin[b]), uint32_t(split.begin[b + 1]), uint32_t(b)),
            std::memory_order_relaxed);
        work.nanoseconds[b].store(0, std::memory_order_relaxed);
    }
    runBands(drawBand, &work);
    carry.previousSampleIsland = work.carryOut;
    if (bands > 1) {
        int64_t nanoseconds[MaximumBands];
        for (int32_t b = 0; b < bands; ++b)
            nanoseconds[b] = work.nanoseconds[b].load(std::memory_order_relaxed);
        rebalance(split, nanoseconds);
    }
}
