// The one seam between a program's loop and the outside world: the window, the frame shown, the key
// pump and the show's holds. Each backend (shell/sdl, shell/headless, shell/win32) implements these
// functions and a program links exactly one of them; the program's loop (apps/program_entry.h)
// calls them, the core never does.
#pragma once
#include <cstdint>
#include <vector>

#include "shell/keys.h"

namespace platform {

// Opens the presentation window: borderless, a 640 x 480 picture at screen position (80, 60),
// the screen saver off. Nothing is painted until the first showPicture.
void openWindow();

// Waits out a hold the show asks for before its next frame is shown (a virtual clock where the
// run does not follow real time).
void hold(uint32_t milliseconds);

// Shows one frame: 921,600 bytes of blue, green, red, bottom row first, 1:1 and upright.
// `frame` is the frame number of this picture (1 for the first frame).
void showPicture(const uint8_t* picture, uint32_t frame);

// Appends to `keys`, in order, the key events that arrived while frame `frame` was on screen
// (auto-repeat included), as virtual-key codes (shell/keys.h). Returns true when the window has
// been asked to close.
bool pumpEvents(uint32_t frame, std::vector<KeyChange>& keys);

// Whether the player holds the show on the frame on screen (a paused window): the loop then makes
// no step and pumps again for the same frame. A backend with no player always returns false.
bool holdsFrame();

// Destroys the window and switches the screen saver back on. Returns the program's exit status.
int closeWindow();

}  // namespace platform
