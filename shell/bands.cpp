// The runner of a program without threads: one band, on the calling thread.
#include "shell/bands.h"

#include <thread>

namespace {
void runAlone(BandJob job, void* context) { job(context, 0, 1); }
}  // namespace

BandRunner bandRunner{1, runAlone};

void awaitBandFlag(const std::atomic<uint32_t>& flag, uint32_t value) {
    // A yield can hand the processor to another program for a whole time slice: only after long.
    for (uint32_t spins = 1; flag.load(std::memory_order_acquire) != value; ++spins) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        if (spins % 16384 == 0) std::this_thread::yield();
    }
}
