// What a page run is fed: real keys from the page, or a key script for the browser tests, and the
// page probe the page reports beside the frame number. The page's main fills this in first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/input/key_replay.h"

namespace web {

struct Session {
    bool scripted = false;             // a key script instead of the keyboard, a virtual clock
    input::KeyReplay script;           // the key script's events
    int32_t (*pageProbe)() = nullptr;  // the page shown
    // Work done in the first pause the presentation makes (it pauses before its first frame), the
    // pause only as long as the rest: the page draws its pictures there. False ends the run.
    bool (*pauseWork)() = nullptr;
};

Session& session();

// Shows a message in the page's key line and to the console; the presentation does not start.
void reportError(const std::string& message);

}  // namespace web
