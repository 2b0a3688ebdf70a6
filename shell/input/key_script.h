// Key scripts: the text files of timed key events that stand in for a keyboard.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/input/key_event.h"

namespace input {

struct KeyScriptError {
    uint32_t line;        // from 1; 0 when the file itself could not be read
    std::string message;  // without the file name; printed as FILE:LINE: message
};

// Parses a whole script: one `FRAME down|up KEY` a line, `#` to end of line a comment, blank lines
// ignored, CR LF line ends accepted. On success fills `events` sorted by frame, file order kept
// within a frame, and returns true. On the first bad line fills `error`, leaves `events` empty and
// returns false. Any bytes are safe input.
bool parseKeyScript(std::string_view text, std::vector<KeyEvent>& events, KeyScriptError& error);

// Reads the file at `path` and parses it; a file that cannot be read is an error on line 0.
bool loadKeyScript(const std::string& path, std::vector<KeyEvent>& events, KeyScriptError& error);

}  // namespace input
