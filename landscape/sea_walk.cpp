// The walk at sea: the samples of a stage that cannot reach the island. A sample's height depends on
// its position alone, and the positions of a stage lie on one line of steps (a hidden sample skips
// one), so the heights of the next steps are found ahead in a batch, apart from the paint decisions,
// which then only read them and take no branch for the rows they write.
#include "landscape/sea_walk.h"

namespace columns {
namespace {

// The entries of count steps (kx, ky, n) from (x, y, q) on, count <= HeightsBatch, one step at a time
// with the march's own cell. Steps the walk skips lie between ones it takes, so stepping in uint32_t
// is only a precaution.
void seaHeightsOneByOne(const Terrain& t, CellNoise& ridges, int32_t x, int32_t y, int32_t q, int32_t kx,
                        int32_t ky, int32_t n, int32_t count, SeaSteps& steps) {
    uint32_t bx = uint32_t(x), by = uint32_t(y), bq = uint32_t(q);
    for (int32_t i = 0; i < count; ++i, bx += uint32_t(kx), by += uint32_t(ky), bq += uint32_t(n)) {
        const int32_t p = seaHeight(t, ridges, int32_t(bx), int32_t(by));
        const int32_t f = seaLevelTerm(t, int32_t(bq), p);
        steps.height[i] = p;
        steps.f[i] = f;
        steps.red[i] = seaRed(f);
        steps.row[i] = p / int32_t(bq) + HorizonRow;
    }
}

// Where the heights of a batch come from.
enum class Finder { OneByOne, Lanes, Avx2 };

// The finders give the steps' rows with their heights, so that a paint decision is a comparison with
// top.
template <Finder Heights>
[[gnu::noinline]] void walkSeaStage(const Terrain& t, March& m, uint32_t* rows, int32_t kx, int32_t ky,
                                    int32_t n, int32_t limit, int32_t shift) {
    SeaSteps steps;
    int32_t x = m.x, y = m.y, q = m.q, top = m.top, previous = m.previous;
    do {
        // The steps still ahead, one at least: every step of the batch lies before the limit.
        const int32_t due = q < limit ? (limit - q + n - 1) / n : 1;
        const int32_t count = due < HeightsBatch ? due : HeightsBatch;
#if VORTANE_AVX2
        if constexpr (Heights == Finder::Avx2) wideSeaHeights(t, x, y, q, kx, ky, n, count, steps);
#endif
#if VORTANE_LANES
        if constexpr (Heights == Finder::Lanes) laneSeaHeights(t, x, y, q, kx, ky, n, count, steps);
#endif
        if constexpr (Heights == Finder::OneByOne)
            seaHeightsOneByOne(t, m.noise.ridges, x, y, q, kx, ky, n, count, steps);
        int32_t i = 0;
        do {
            const int32_t p = steps.height[i], row = steps.row[i];
            const Reached reached{row > top, row > top + 1, row > top + 2};
            const uint32_t colour = seaColour(steps.f[i] + seaSlope(p - previous, shift), steps.red[i]);
            if (reached.third || top + 2 > LastRow) [[unlikely]] {
                if (reached.paints) top = paintRows(rows, top, row, colour);
            } else {
                // None, one or two rows, with no branch to guess.
                paintTwoRows(rows, top, colour);
                top += int32_t(reached.paints) + int32_t(reached.second);  // a second row only with the first
            }
            // Hidden behind what the column shows already: stride on twice as far.
            i += 2 - int32_t(reached.paints);
            previous = p;
        } while (i < count);
        // The walk moved i steps on.
        q += i * n;
        x = int32_t(uint32_t(x) + uint32_t(i) * uint32_t(kx));
        y = int32_t(uint32_t(y) + uint32_t(i) * uint32_t(ky));
    } while (q < limit);
    m.x = x, m.y = y, m.q = q, m.top = top, m.previous = previous, m.previousIsland = false;
}

}  // namespace

void marchSeaStage(const Terrain& t, March& m, uint32_t* rows, int32_t kx, int32_t ky, int32_t n,
                   int32_t limit, int32_t shift) {
#if VORTANE_AVX2
    if (avx2PathsOn()) return walkSeaStage<Finder::Avx2>(t, m, rows, kx, ky, n, limit, shift);
#endif
#if VORTANE_LANES
    if (lanePathsOn()) return walkSeaStage<Finder::Lanes>(t, m, rows, kx, ky, n, limit, shift);
#endif
    walkSeaStage<Finder::OneByOne>(t, m, rows, kx, ky, n, limit, shift);
}

}  // namespace columns
