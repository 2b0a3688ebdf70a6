// The loop every native program runs over its Show: step, wait out the hold, show the frame, pump
// the keys, until the show ends or the window is closed.
#pragma once
#include "presentation/show.h"

// Opens the window, runs the show from its start and closes the window; returns the exit status.
// `program` heads the lines it writes for the show's notices on standard error.
int runPresentation(Show& show, const char* program);
