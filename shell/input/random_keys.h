// Random key streams for soak runs: key events made up frame by frame from a seed, as a restless
// player would press them, reproducible on every build (same seed and same pages, same events).
#pragma once
#include <cstdint>

#include "shell/input/key_event.h"

namespace input {

constexpr uint32_t RandomKeyEventsPerFrame = 8;  // the most events one frame can get
constexpr uint32_t RandomKeysHeld = 4;           // the most keys held at once

struct HeldKey {
    uint32_t virtualKey;
    uint32_t releaseFrame;  // the frame whose key pump gets its key-up
};

// The generator's whole state; frames are counted as the frame counter counts them (from 1).
struct RandomKeys {
    uint64_t state;       // splitmix64 state
    bool finalEsc;        // false: never Esc on the index page, where it would end the program
    int32_t page;         // the page the last frame showed; -1 before the first frame
    uint32_t visitEnd;    // the frame that gets this visit's navigation key
    uint32_t nextAction;  // the frame that gets the page's next playing key
    HeldKey held[RandomKeysHeld];
    uint32_t heldCount;
    uint32_t repeatKey;   // the key that auto-repeats: the last one pressed while it is held; 0 none
    uint32_t nextRepeat;  // the frame of its next repeated key-down
};

// One step of splitmix64: advances `state` by the golden-ratio increment and returns the mixed
// 64-bit value.
uint64_t splitmix64(uint64_t& state);

// Starts a stream from `seed`. With `finalEsc` false the stream never ends the presentation.
void startRandomKeys(RandomKeys& keys, uint64_t seed, bool finalEsc);

// The key events for the key pump of frame `frame`, given the page that frame shows (0..10), in
// delivery order: key-ups of keys let go, then the auto-repeat key-down, then a new press. Call it
// once for every frame, in order. Writes at most RandomKeyEventsPerFrame events into `out` (their
// `line` is 0) and returns how many.
//
// Over a run the stream visits every page: each visit dwells a while (long on the landscape and
// the figure page) and ends with a navigation key (D, S, A, W, Esc now and then). On the landscape
// it flies long stretches with Up held and few turns, jumps, and toggles the stereo pair with Z;
// on the figure page it holds Space for long walks in the report views. An Esc key-down always
// comes alone in its frame, so no other key changes where it leads.
uint32_t randomKeyEvents(RandomKeys& keys, uint32_t frame, int32_t page,
                         KeyEvent out[RandomKeyEventsPerFrame]);

}  // namespace input
