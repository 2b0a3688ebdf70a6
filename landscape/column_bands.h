// A view pass's columns drawn in bands side by side (shell/bands.h): the same pixels, and the same
// carry out of the pass, as one thread drawing them in order.
#pragma once
#include <atomic>
#include <cstdint>

#include "landscape/column_renderer.h"
#include "landscape/sky.h"
#include "shell/bands.h"

// The drawn columns of a view pass: first, first + 2, ..., count of them. Column first's ray goes
// through the target point (dx, dy), each next one's through a point (stepX, stepY) further on; base
// is the pass's first screen column.
struct ViewColumns {
    int32_t first, count, base;
    int32_t dx, dy, stepX, stepY;
    ColumnCamera camera;
    // Drawn over the picture's columns left..right, all rows, by the band's thread as soon as its
    // columns there are in: no column of the pass reads or paints them after that. Null for none.
    void (*overlay)(void* context, int32_t band, int32_t left, int32_t right);
    void* overlayContext;
};

// Each band's group, on cache lines of its own: a line two bands wrote would pass between their cores.
struct alignas(64) BandGroup {
    PaintedColumn columns[PaintedGroup];
};

// The sky's row terms for each band but the first, which has the scene's: made by the band's own
// thread, where reading the scene's would take every line of them from the core that made them.
struct alignas(64) BandSky {
    SkyRows rows;
    bool made;
    int32_t f, g;  // the frame count and camera height they are made for
};

// Where the bands of a kind of pass begin, moved frame by frame towards equal drawing times: a column
// over the island costs several at sea. Any split draws the same pixels.
struct BandSplit {
    int32_t bands, count;
    int32_t begin[MaximumBands + 1];  // band b has columns begin[b] .. begin[b + 1] - 1
};

// The columns a band has still to draw, first to end - 1 of the pass, and the band whose columns they
// were at the start of the pass (whose time they count to), in one word: its thread takes columns from
// the front and a thread whose own are done may take the back half, and the two never overlap.
struct alignas(64) BandColumns {
    std::atomic<uint64_t> word;
};

// What the bands keep between passes and frames: zero at a show's start.
struct ColumnBands {
    BandGroup painted[MaximumBands];
    BandSky sky[MaximumBands];
    BandSplit splits[3];             // one view; the stereo pair's left and right passes
    BandColumns left[MaximumBands];  // by band
};

// renderColumn and putColumns for the pass's columns in order, in bands on bandRunner. carry comes in
// as the column before the pass left it, and goes out as the pass's last column leaves it.
void drawViewColumns(ColumnBands& bands, const LandscapeScene& scene, ColumnCarry& carry,
                     const ViewColumns& view);
