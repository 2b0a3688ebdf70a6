// The columns of a view pass in bands. Within a frame a column paints only itself and reads, besides
// the scene, the pixel to its left, which no column of the frame paints (every other column is
// drawn). What crosses columns is the island flag of ColumnCarry, and the word the terrain's blend
// reads, which ends with the red byte of the column two to the left (read and discarded).
#include "landscape/column_bands.h"

#include <atomic>

#include "landscape/terrain.h"
#include "shell/bands.h"

namespace {

// A band's first column needs the flag the column before it hands on. That column's march is run
// again here, so the band need not wait: nothing of this picture is shown.
uint8_t scratchPicture[PictureBytes];

// Holds a pass's number once the band's first column is drawn.
std::atomic<uint32_t> firstColumnDone[MaximumBands];
uint32_t passNumber = 0;

struct PassWork {
    const LandscapeScene& scene;
    const ViewColumns& view;
    bool carryIn;
    int32_t bands;    // bands with columns; the runner's others have none
    uint32_t number;  // this pass's, for firstColumnDone
    bool carryOut[MaximumBands];
};

void drawBand(void* context, int32_t band, int32_t) {
    PassWork& w = *static_cast<PassWork*>(context);
    if (band >= w.bands) return;
    const ViewColumns& v = w.view;
    const int32_t begin = int32_t(int64_t(v.count) * band / w.bands);
    const int32_t end = int32_t(int64_t(v.count) * (band + 1) / w.bands);
    auto rayX = [&v](int32_t i) { return int32_t(uint32_t(v.dx) + uint32_t(i) * uint32_t(v.stepX)); };
    auto rayY = [&v](int32_t i) { return int32_t(uint32_t(v.dy) + uint32_t(i) * uint32_t(v.stepY)); };
    ColumnCarry carry{w.carryIn};
    // Only a first sample on the island reads the flag.
    if (band > 0 && columns::onIsland(rayX(begin), rayY(begin)))
        carry.previousSampleIsland = lastSampleOnIsland(w.scene, scratchPicture, v.first + 2 * (begin - 1),
                                                        rayX(begin - 1), rayY(begin - 1), v.camera);
    for (int32_t i = begin; i < end; ++i) {
        // The next band's first column reads next to the last column (column 0 reads the end of the
        // row below): it must have done so before the last column is painted.
        if (i == end - 1 && w.bands > 1) awaitBandFlag(firstColumnDone[(band + 1) % w.bands], w.number);
        renderColumn(w.scene, carry, v.first + 2 * i, v.base, rayX(i), rayY(i), v.camera);
        if (i == begin) firstColumnDone[band].store(w.number, std::memory_order_release);
    }
    w.carryOut[band] = carry.previousSampleIsland;
}

}  // namespace

void drawViewColumns(const LandscapeScene& scene, ColumnCarry& carry, const ViewColumns& view) {
    // Two columns a band at least, or a band's first column would also be its last and the bands
    // could wait for each other in a ring.
    int32_t bands = bandRunner.threads;
    if (bands > view.count / 2) bands = view.count / 2 > 0 ? view.count / 2 : 1;
    PassWork work{scene, view, carry.previousSampleIsland, bands, ++passNumber, {}};
    runBands(drawBand, &work);
    carry.previousSampleIsland = work.carryOut[bands - 1];
}
