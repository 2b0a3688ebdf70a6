// The window programs' key scripts: the session recorded with --record and the script played with
// --play, the same in every window backend. The window program opens the session before the window;
// a backend starts each key pump with keySessionPump, hands every presentation key of the keyboard
// to keyboardKey, every frame it is given to sessionFrame, and ends the session in closeWindow.
#pragma once
#include <cstdint>
#include <vector>

#include "shell/keys.h"

// Opens the files windowOptions() names, relative to the working folder. A script that cannot be
// read or parsed is said in one line and ends the program with status 2; a recording that cannot
// be made, with status 1.
void openKeySession();

// The start of the key pump of `frame`: appends the played events of that frame to `keys`.
void keySessionPump(uint32_t frame, std::vector<KeyChange>& keys);

// Whether the key table knows `virtualKey`: the keys of the presentation.
bool presentationKey(uint32_t virtualKey);

// A presentation key from the keyboard, appended to `keys` and recorded at the frame of the current
// pump. While a script plays, a key-down takes over from it: the script's remaining events are
// dropped, the keys it holds down are released first, its checkpoints go unchecked and a notice
// says so; key-ups before a take-over are dropped (their presses were not the show's).
void keyboardKey(uint32_t virtualKey, bool down, std::vector<KeyChange>& keys);

// A frame the show gave the backend: recorded (a checkpoint every 60 frames) and, while a script
// plays, checked against its checkpoints. The first that differs is said on standard error and in
// a notice; so is the first line of the recording that cannot be written, here or in keyboardKey.
void sessionFrame(uint32_t frame, const uint8_t* picture);

// Whether frame `frame` is stepped over unseen: --from N names a later one. The backend neither
// holds, paces nor shows such a frame, and its pump takes no keys.
bool sessionSkips(uint32_t frame);
// The same for the frame after the last one given to sessionFrame (the next hold's).
bool sessionSkipsNext();

// Finishes the recording with a checkpoint of the last frame given to sessionFrame and a closing
// line. Returns the program's exit status: 1 when the recording could not be written (said on
// standard error unless it was already), else 3 when a frame differed from the script, else 0.
int endKeySession();
