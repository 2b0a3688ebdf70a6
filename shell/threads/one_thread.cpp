// The band runner where a program has no threads (WebAssembly without shared memory): every band on
// the calling thread, whatever count is asked for, which draws the same frames.
#include "shell/threads/band_threads.h"

void useBandThreads(int32_t) {}

int32_t processorCount() { return 1; }
