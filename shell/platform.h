// The one seam between the core and the outside world: the window, the frame shown, the key pump
// and pauses. Each backend (shell/sdl, shell/headless, shell/web, shell/win32) implements these
// functions and a program links exactly one of them; the core calls nothing else.
#pragma once
#include <cstdint>

namespace platform {

// Opens the presentation window: borderless, a 640 x 480 picture at screen position (80, 60),
// the screen saver off. Nothing is painted until the first showPicture.
void openWindow();

// Shows one frame: 921,600 bytes of blue, green, red, bottom row first, 1:1 and upright.
// `frame` is the frame counter this picture is shown as (1 for the first frame).
void showPicture(const uint8_t* picture, uint32_t frame);

// Delivers every pending key event to keyEvent() (shell/keys.h), auto-repeat included.
// Returns true when the window has been asked to close.
bool pumpEvents(uint32_t frame);

// Pauses for the given number of milliseconds.
void sleepMs(uint32_t milliseconds);

// Destroys the window and switches the screen saver back on. The caller then exits the process.
void closeWindow();

}  // namespace platform
