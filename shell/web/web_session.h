// The browser backend's side of a page run: the keys the page delivers (or a key script's, for the
// browser tests), the frame drawn as the canvas's pixels, and messages for the page. The page's
// own loop (page_host.js) calls the step that apps/web_main.cpp exports once a frame is due.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shell/input/key_replay.h"
#include "shell/keys.h"

namespace web {

struct Session {
    bool scripted = false;    // a key script in place of the keyboard, and no holds
    input::KeyReplay script;  // the key script's events
};

Session& session();

// Listens to the page's keys (on) or stops (off, once the show has ended).
void listenToKeys(bool on);

// Appends the key events that arrived while frame `frame` was on screen: the page's keys (each also
// kept by the page as a key-script line) or, scripted, the script's events of that frame.
void takeKeys(uint32_t frame, std::vector<KeyChange>& keys);

// The frame as the canvas takes it: red, green, blue, alpha, the top row first (640 x 480 x 4).
const uint8_t* canvasPixels(const uint8_t* picture);

// Shows a message in the page's key line and to the console; the presentation does not start.
void reportError(const std::string& message);

}  // namespace web
