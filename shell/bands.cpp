// The runner of a program without threads: one band, on the calling thread.
#include "shell/bands.h"

void runAlone(BandJob job, void* context) { job(context, 0, 1); }

BandRunner bandRunner{1, runAlone};
