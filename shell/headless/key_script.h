// Key scripts: the text files of timed key events that stand in for a keyboard.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace headless {

// One key event: delivered by the message pump of the presentFrame call that shows frame `frame`.
struct KeyEvent {
    uint32_t frame;       // 1 = the first wave-in frame
    uint32_t virtualKey;  // Windows virtual-key code, e.g. 0x1B for Esc
    bool down;            // true for key-down (auto-repeat included), false for key-up
    uint32_t line;        // line of the script it came from, from 1
};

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

// The script name of a virtual-key code ("Esc", "Space", "Left", ..., "Z"), or nullptr for a key
// scripts cannot name.
const char* keyName(uint32_t virtualKey);

}  // namespace headless
