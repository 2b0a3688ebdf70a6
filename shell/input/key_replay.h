// Replaying key events, a key script's for instance, frame by frame into a backend's key pump.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "shell/input/key_event.h"
#include "shell/keys.h"

namespace input {

struct KeyReplay {
    std::vector<KeyEvent> events;  // sorted by frame, as parseKeyScript gives them
    size_t next = 0;               // the first event not yet delivered or passed
};

// The key pump's part for frame `frame`: appends each event of that frame, in order, to `keys`.
// Events of frames already gone are passed over, never delivered late.
void replayKeys(KeyReplay& replay, uint32_t frame, std::vector<KeyChange>& keys);

}  // namespace input
