// The terrain march of one column: a ray that walks away from the viewer in eight stages of growing
// steps and paints upward whatever rises above what it has painted so far. Stages that can reach the
// island are marched here sample by sample; stages that stay at sea go to the sea walk.
#include "fixmath/fixed_point.h"
#include "fixmath/trig.h"
#include "landscape/terrain.h"

namespace columns {
namespace {

// Whether any of the points (x, y) + j (kx, ky), j = 0..count - 1, can be on the island. Near the
// origin (x >> 5 and y >> 5 within +-32767) the sum of squares does not wrap and the island is the
// disc, so a segment whose bounding box stays outside it has none.
bool mayReachIsland(int32_t x, int32_t y, int32_t kx, int32_t ky, int32_t count) {
    // The last point lies on the walk's way, inside 32 bits; the product alone might not be.
    const int32_t xEnd = int32_t(uint32_t(x) + uint32_t(count - 1) * uint32_t(kx));
    const int32_t yEnd = int32_t(uint32_t(y) + uint32_t(count - 1) * uint32_t(ky));
    const int32_t x0 = min(x, xEnd) >> 5, x1 = max(x, xEnd) >> 5, y0 = min(y, yEnd) >> 5,
                  y1 = max(y, yEnd) >> 5;
    if (x0 < -32767 || x1 > 32767 || y0 < -32767 || y1 > 32767) return true;
    const int32_t gapX = x0 > 0 ? x0 : (x1 < 0 ? -x1 : 0), gapY = y0 > 0 ? y0 : (y1 < 0 ? -y1 : 0);
    return gapX * gapX + gapY * gapY < IslandRadiusSquared;
}

// The samples of a stage that can reach the island, until q reaches the limit.
[[gnu::noinline]] void marchIslandStage(const Terrain& t, March& m, uint32_t* rows, int32_t kx, int32_t ky,
                                        int32_t n, int32_t limit, int32_t shift) {
    int32_t x = m.x, y = m.y, q = m.q, top = m.top, previous = m.previous;
    bool previousIsland = m.previousIsland;
    do {
        const bool island = onIsland(x, y);
        const int32_t p = island ? islandHeight(t, m.noise, x, y) : seaHeight(t, m.noise.ridges, x, y);
        // The row by one division, which needs the height alone and so need not wait for top.
        const int32_t row = p / q + HorizonRow;
        const Reached reached{row > top, row > top + 1, row > top + 2};
        if (reached.paints) {
            uint32_t colour;
            if (island) {
                int32_t e = sandGrain(t, m.noise, x, y) + (q >> 13);
                if (previousIsland) e += ((p - previous) >> shift) >> 12;
                colour = packColour(e + 75, e + 120, e - 116);
            } else {
                const int32_t f = seaLevelTerm(t, q, p);
                colour = seaColour(f + seaSlope(p - previous, shift), seaRed(f));
            }
            if (!reached.third && top + 2 <= LastRow) {
                paintTwoRows(rows, top, colour);
                top = row;
            } else {
                top = paintRows(rows, top, row, colour);
            }
            q += n;
            x += kx;
            y += ky;
        } else {
            // Hidden behind what the column shows already: stride on twice as far.
            q += 2 * n;
            x += 2 * kx;
            y += 2 * ky;
        }
        previous = p;
        previousIsland = island;
    } while (q < limit);
    m.x = x, m.y = y, m.q = q, m.top = top, m.previous = previous, m.previousIsland = previousIsland;
}

}  // namespace

int32_t marchTerrain(const LandscapeScene& s, uint32_t* rows, int32_t dx, int32_t dy, const ColumnCamera& cam,
                     bool& previousSampleIsland) {
    const uint32_t f = uint32_t(s.frameCount);
    const Terrain terrain{
        s.waveTable, s.landTable, 64u * f, 8u * f, 16 * sin1024(int32_t(8u * f)) - cam.u - SeaRestLevel,
        cam.u};
    const int32_t rx = dx - cam.x, ry = dy - cam.y;
    const uint32_t ex = uint32_t(rx >> 8), ey = uint32_t(ry >> 8);
    int32_t m = isqrt(ex * ex + ey * ey);
    if (m == 0) m = 1;  // the target line lies twice StartDepth ahead: never reached
    int32_t kx = rx / m, ky = ry / m, n = StartDepth / m, limit = StartDepth;
    March march{dx, dy, StartDepth, FirstRow - 1, 0, previousSampleIsland, {}};  // nothing painted yet
    for (const Stage& stage : Stages) {
        limit += stage.limitIncrease;
        if (stage.halve) {
            kx >>= 1;
            ky >>= 1;
            n >>= 1;
        } else {
            kx *= 2;
            ky *= 2;
            n *= 2;
        }
        // The points the stage can sample: those before the limit, one at least.
        const int32_t reach = march.q < limit ? (limit - march.q + n - 1) / n : 1;
        if (mayReachIsland(march.x, march.y, kx, ky, reach)) {
            marchIslandStage(terrain, march, rows, kx, ky, n, limit, stage.slopeShift);
        } else {
            marchSeaStage(terrain, march, rows, kx, ky, n, limit, stage.slopeShift);
        }
    }
    previousSampleIsland = march.previousIsland;
    return march.top;
}

}  // namespace columns

bool lastSampleOnIsland(const LandscapeScene& scene, PaintedColumn& scratch, int32_t dx, int32_t dy,
                        const ColumnCamera& camera) {
    // Where the samples fall does not depend on the flag a column starts with, only their colours.
    bool island = false;
    columns::marchTerrain(scene, scratch.row, dx, dy, camera, island);
    return island;
}
