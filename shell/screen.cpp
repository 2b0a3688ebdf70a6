// The Screen's life: its reset at a show's start, the end of each frame, clearing.
#include "shell/screen.h"

#include <cstring>

#include "shell/keys.h"

void openScreen(Screen& s) {
    s.InputWord = 0;
    s.TextCursor = 0;
    s.frameCounter = 0;
    s.keepHeldKeys = 0;
    clearFrame(s);
    clearByteMap(s);
}

void presentFrame(Screen& s) {
    // The reset comes before the frame's key events arrive, so the next update sees exactly those
    // (plus the held bits on the landscape page). Z is a one-frame event even there.
    if (s.keepHeldKeys == 0)
        s.InputWord = 0;
    else
        s.InputWord &= ~KeyZPressed;
    s.frameCounter += 1;
}

void clearFrame(Screen& s) { std::memset(s.FrameBuffer, 0, PictureBytes); }

void clearByteMap(Screen& s) { std::memset(s.ByteMap, 0, PicturePixels); }
