// The window programs' key scripts: the session recorded with --record and the script played with
// --play, the same in every window backend. A backend opens the session in openWindow, starts each
// key pump with keySessionPump, hands every key it translated to sessionKey, and ends the session
// in closeWindow.
#pragma once
#include <cstdint>
#include <vector>

#include "shell/keys.h"

// Opens the files windowOptions() names. A script that cannot be read or parsed is said in one
// line and ends the program with status 2; a recording that cannot be made, with status 1.
void openKeySession();

// The start of the key pump of `frame`: appends the played events of that frame to `keys`. Returns
// true while the script still has events to come, when the keyboard is to be ignored.
bool keySessionPump(uint32_t frame, std::vector<KeyChange>& keys);

// A key event for the show, appended to `keys` and recorded at the frame of the current pump.
void sessionKey(uint32_t virtualKey, bool down, std::vector<KeyChange>& keys);

// Writes the recording's last line, naming `lastFrame`, the frame last shown, and closes it.
void endKeySession(uint32_t lastFrame);
