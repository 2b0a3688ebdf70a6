// The runner of a program without threads: one band, on the calling thread.
#include "shell/bands.h"

#include <thread>

namespace {
void runAlone(BandJob job, void* context) { job(context, 0, 1); }
}  // namespace

BandRunner bandRunner{1, runAlone};

void awaitBandFlag(const std::atomic<uint32_t>& flag, uint32_t value) {
    for (uint32_t spins = 1; flag.load(std::memory_order_acquire) != value; ++spins)
        if (spins % 64 == 0) std::this_thread::yield();
}
