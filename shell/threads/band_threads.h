// Helper threads for the core's bands (shell/bands.h), made once at start and kept: a frame makes no
// thread and allocates nothing. Programs with threads link this; the browser build does not.
#pragma once
#include <cstdint>

// Installs a runner of `threads` bands at once (1..MaximumBands): threads - 1 helpers beside the
// calling thread. Helpers made before are stopped first; 1 leaves the work on the calling thread.
// Call it between frames, from the thread that runs the frames.
void useBandThreads(int32_t threads);

// The processors the system offers this program, at least 1.
int32_t processorCount();
