// The one replay loop of every backend that plays key events in place of a keyboard.
#include "shell/input/key_replay.h"

namespace input {

void replayKeys(KeyReplay& replay, uint32_t frame, std::vector<KeyChange>& keys) {
    while (replay.next < replay.events.size() && replay.events[replay.next].frame <= frame) {
        const KeyEvent& e = replay.events[replay.next++];
        if (e.frame == frame) keys.push_back({e.virtualKey, e.down});
    }
}

}  // namespace input
