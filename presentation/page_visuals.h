// What each page looks like: picture entry, per-frame drawing, the title page's exit and the
// closing dissolve. An effect that spans frames draws one frame a call; the page machine
// (presentation/presentation.cpp) calls it once a frame until it says it is done.
#pragma once
#include "presentation/show.h"

// Loads the page's picture and brings it on screen: on the title page it starts the wave-in and
// returns true (waveInFrame draws its frames); elsewhere it shows the tinted copy and its relief
// at once and returns false.
bool startPictureEntry(Show& show);
// Draws the wave-in's next frame and returns true; once all 128 are drawn it shows the picture
// undistorted, makes its relief and returns false.
bool waveInFrame(Show& show);
// Draws the next frame of the exit effect of the page being left and returns true; false when
// there is none left (only the title page has one: 32 darkening frames).
bool leavePageFrame(Show& show);
// Draws the current page for this update.
void drawPageFrame(Show& show);
// The dissolve's start: the index page's picture without bar and text, and the automaton's seed.
void startDissolve(Show& show);
// Draws the dissolve's next frame; after its 48th the show has ended.
void dissolveFrame(Show& show);
