// The Screen's life: opening, presenting each frame, clearing, and the one way the process ends.
#include "shell/screen.h"

#include <cstdlib>
#include <cstring>

#include "shell/keys.h"
#include "shell/platform.h"

Screen screen;
uint32_t InputWord;
const uint8_t* paintSource;

void openScreen(Screen& s) {
    InputWord = 0;
    s.TextCursor = 0;
    s.frameCounter = 0;
    s.keepHeldKeys = 0;
    clearFrame(s);
    clearByteMap(s);
    platform::openWindow();
}

void presentFrame(Screen& s) {
    // The reset comes before the pump, so the next update sees exactly this pump's key events
    // (plus the held bits on the landscape page). Z is a one-frame event even there.
    if (s.keepHeldKeys == 0)
        InputWord = 0;
    else
        InputWord &= ~KeyZPressed;
    s.frameCounter += 1;
    paintSource = s.FrameBuffer;
    platform::showPicture(paintSource, s.frameCounter);
    // A request to close the window ends the program as Esc on the index page does.
    if (platform::pumpEvents(s.frameCounter)) shutdown(s);
}

void clearFrame(Screen& s) { std::memset(s.FrameBuffer, 0, PictureBytes); }

void clearByteMap(Screen& s) { std::memset(s.ByteMap, 0, PicturePixels); }

void shutdown(Screen&) {
    paintSource = nullptr;
    platform::closeWindow();
    std::exit(0);
}
