// The browser backend's side of a page run: the keys the page delivers or a key script's, the
// script's checkpoints, the frame drawn as the canvas's pixels, and messages for the page. The
// page's own loop (page_host.js) calls the step that apps/web_main.cpp exports once a frame is due.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shell/input/key_replay.h"
#include "shell/input/recording.h"
#include "shell/keys.h"

namespace web {

struct Session {
    bool scriptGiven = false;        // the page plays a key script (?keys=)
    bool keyboardTakes = true;       // a key pressed while the script plays takes over from it
    bool playing = false;            // true: the script drives the show; false: the keyboard does
    input::KeyReplay script;         // the key script's events
    input::CheckpointPlayer checks;  // and its checkpoints, checked while it drives
};

Session& session();

// Listens to the page's keys (on) or stops (off, once the show has ended).
void listenToKeys(bool on);

// Appends the key events that arrived while frame `frame` was on screen: the script's events of
// that frame while it plays, else the page's keys. Each is also kept by the page as a key-script
// line, so the page holds the session's keys whichever drove it.
void takeKeys(uint32_t frame, std::vector<KeyChange>& keys);

// A new show: the script (if any) plays again from its start, and no key waits.
void restartKeys();

// Hands the page a line of its key script (a key event or a checkpoint).
void keepLine(const std::string& line);

// The frame as the canvas takes it: red, green, blue, alpha, the top row first (640 x 480 x 4).
const uint8_t* canvasPixels(const uint8_t* picture);

// Shows a message in the page's message line; the show goes on.
void say(const std::string& message);

// Shows a message in the page's message line and to the console; the presentation does not start.
void reportError(const std::string& message);

}  // namespace web
