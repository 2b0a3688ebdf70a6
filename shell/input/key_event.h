// One timed key event, as key scripts, random keys and recordings carry it to a backend's key pump.
#pragma once
#include <cstdint>

namespace input {

// Delivered by the key pump of the presentFrame call that shows frame `frame`.
struct KeyEvent {
    uint32_t frame;       // 1 = the first wave-in frame
    uint32_t virtualKey;  // Windows virtual-key code (shell/keys.h), e.g. VkEscape
    bool down;            // true for key-down (auto-repeat included), false for key-up
    uint32_t line;        // line of the script it came from, from 1; 0 when not read from a script
};

}  // namespace input
