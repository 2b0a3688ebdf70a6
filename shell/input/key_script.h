// Key scripts: the text files of timed key events that stand in for a keyboard, read and written.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/input/key_event.h"

namespace input {

struct KeyScriptError {
    uint32_t line;        // from 1; 0 when the file itself could not be read
    std::string message;  // without the file name; printed as FILE:LINE: message
    int systemError = 0;  // on line 0: the errno of the failed open or read, 0 if there is none
};

// Parses a whole script: one `FRAME down|up KEY` a line, `#` to end of line a comment, blank lines
// ignored, CR LF line ends accepted. On success fills `events` sorted by frame, file order kept
// within a frame, and returns true. On the first bad line fills `error`, leaves `events` empty and
// returns false. Any bytes are safe input.
bool parseKeyScript(std::string_view text, std::vector<KeyEvent>& events, KeyScriptError& error);

// Reads the file at `path` and parses it; a file that cannot be read is an error on line 0.
bool loadKeyScript(const std::string& path, std::vector<KeyEvent>& events, KeyScriptError& error);

// One script line for `event`, "129 down Q" (no line end), or "" for an event the reader would not
// take back: frame 0, or a key scripts cannot name. Its `line` is not written.
std::string formatKeyEvent(const KeyEvent& event);

// A whole script: one line each, LF-ended, in the order given, leaving out the events
// formatKeyEvent cannot write. The reader sorts by frame, so events given in frame order read back
// as they were written.
std::string writeKeyScript(std::span<const KeyEvent> events);

// Writes writeKeyScript(events) to the file at `path`, replacing it. On failure returns false with
// a message in `error`.
bool saveKeyScript(const std::string& path, std::span<const KeyEvent> events, std::string& error);

}  // namespace input
