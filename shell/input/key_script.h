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

// A checkpoint line, `FRAME check SHA256`: the SHA-256 of frame FRAME's 921,600 bytes as 64
// lowercase hex digits, as --hash prints it. A player compares the frame it shows with it.
struct Checkpoint {
    uint32_t frame;
    std::string sha256;
    uint32_t line;  // of the script it came from, from 1
};

// Parses a whole script: one `FRAME down|up KEY` or `FRAME check SHA256` a line, `#` to end of
// line a comment, blank lines ignored, CR LF line ends accepted. On success fills `events` and
// `checks` sorted by frame, file order kept within a frame, and returns true. On the first bad line
// fills `error`, leaves both empty and returns false. Any bytes are safe input.
bool parseKeyScript(std::string_view text, std::vector<KeyEvent>& events, std::vector<Checkpoint>& checks,
                    KeyScriptError& error);
// The same for a reader of the events alone: checkpoint lines are read and left out.
bool parseKeyScript(std::string_view text, std::vector<KeyEvent>& events, KeyScriptError& error);

// Reads the file at `path` and parses it; a file that cannot be read is an error on line 0.
bool loadKeyScript(const std::string& path, std::vector<KeyEvent>& events, std::vector<Checkpoint>& checks,
                   KeyScriptError& error);
bool loadKeyScript(const std::string& path, std::vector<KeyEvent>& events, KeyScriptError& error);

// The checkpoint line of frame `frame` whose SHA-256 is `sha256`, "180 check 5f0c...", no line end.
std::string formatCheckpoint(uint32_t frame, const std::string& sha256);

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
