// The runner of a program without threads: one band, on the calling thread.
#include "shell/bands.h"

namespace {
void runAlone(BandJob job, void* context) { job(context, 0, 1); }
}  // namespace

BandRunner bandRunner{1, runAlone};
