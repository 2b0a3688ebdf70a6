// Work split into bands that may run side by side. The core says what a band does; a program with
// threads installs a runner (shell/threads/band_threads.h), and without one every piece of work is a
// single band on the calling thread.
#pragma once
#include <cstdint>

// Band `band` of `bands` of some work; `context` is the work's own state.
using BandJob = void (*)(void* context, int32_t band, int32_t bands);

// The most bands a piece of work is split into: a landscape band keeps at least a few columns.
constexpr int32_t MaximumBands = 32;

struct BandRunner {
    int32_t threads;  // bands that run at once, the calling thread's included: 1..MaximumBands
    // Runs job for bands 0..threads - 1 side by side, band 0 on the calling thread, and returns once
    // every band is done: what the bands wrote is then seen by the caller.
    void (*run)(BandJob job, void* context);
};

// The runner of one band on the calling thread: bandRunner until a program installs another, and what
// it goes back to.
void runAlone(BandJob job, void* context);

extern BandRunner bandRunner;

// Runs job(context, b, n) for b = 0..n - 1, n = bandRunner.threads; returns when all are done.
inline void runBands(BandJob job, void* context) { bandRunner.run(job, context); }

// Where band `band` of `bands` begins when `count` items are split evenly: band b has the items
// bandStart(count, b, bands) .. bandStart(count, b + 1, bands) - 1.
inline int32_t bandStart(int32_t count, int32_t band, int32_t bands) {
    return int32_t(int64_t(count) * band / bands);
}
