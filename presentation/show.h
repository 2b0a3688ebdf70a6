// The show: all of its mutable state in one object, and the step that advances it by one frame.
// A program owns its Show (static storage is fine) and drives it: step, wait out the hold, show the
// frame, gather the keys that arrive meanwhile, step again, until a frame says the show has ended.
// The core keeps no other mutable state and calls no platform function.
#pragma once
#include <cstdint>

#include "fixmath/random.h"
#include "presentation/presentation.h"
#include "shell/keys.h"
#include "shell/screen.h"

struct Show {
    Screen screen;       // the frame buffer, the byte map, the input word, the frame counter
    RandomState random;  // the one random stream of the show
    Presentation presentation;
};

// What one step gives the program.
struct ShowFrame {
    const uint8_t* picture;  // the frame to show: 921,600 bytes, FrameBuffer layout
    uint32_t frame;          // its number: 1 for the first wave-in frame
    uint32_t holdMs;         // the pause to make before showing it (976 before the first frame,
                             // 15 on the index page, 9 on the figure page, else 0)
    bool ended;              // this is the show's last frame (the dissolve's): nothing follows
    const char* notice;      // lines for the user since the last step ('\n' after each), or null
};

// Puts a Show into the state of one that has not begun: every field zero, as static storage starts.
void startShow(Show& show);

// Advances the show by exactly one frame. `keys` are the key events that arrived while the previous
// frame was on screen (none for the first), in order; they reach this frame's update. Once a frame
// has ended the show, further steps return that frame again and take no keys.
ShowFrame stepShow(Show& show, const KeyChange* keys, uint32_t count);
