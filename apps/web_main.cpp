// vortane in a web page: the presentation on the page's canvas. The page's frame callback
// (page_host.js) calls vortane_step each time a frame is due; given "--keys FILE" (the page passes
// it for a ?keys= URL) the show plays that key script and checks its checkpoints until a key
// pressed on the page takes over; "--no-keyboard" after it leaves the keyboard out (the tests'
// as-fast-as-drawn runs).
// The page keeps the session as a key script: every key event the show got and, every 60 frames,
// the frame's checkpoint.
// The background pictures are not downloaded: vortane_start draws them and writes them into the
// module's file system, where the presentation reads them as files, as on the desktop; the page
// counts that time into the pause before the first frame.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pictures/background_pictures.h"
#include "presentation/show.h"
#include "shell/files/image_files.h"
#include "shell/input/key_script.h"
#include "shell/input/recording.h"
#include "shell/web/web_session.h"

namespace {

Show show;                    // the page's one show
std::vector<KeyChange> keys;  // the keys of the frame on screen, for the next step
ShowFrame shown{};            // the frame of the last step
bool differed = false;        // a frame of this show has differed from the script's checkpoint
std::string checkpointLine;   // what vortane_checkpoint last gave

}  // namespace

extern "C" {

// Draws the three background pictures into the file system: 1 when done, 0 when they could not
// be made (said on the page).
EMSCRIPTEN_KEEPALIVE int vortane_start() {
    for (const char number : {'1', '2', '4'}) {
        if (!files::writeBmp(std::string("/") + number + ".bmp", drawBackgroundPicture(number))) {
            web::reportError("vortane: the background pictures could not be made");
            return 0;
        }
    }
    startShow(show);
    return 1;
}

// Advances the show by one frame with the keys that came while the last one was on screen, and
// returns the hold to make before showing it (ms).
EMSCRIPTEN_KEEPALIVE int vortane_step() {
    if (shown.ended) return 0;
    keys.clear();
    // Keys that come before the first frame wait for it, as a window's pump after that frame takes them.
    if (shown.frame > 0) web::takeKeys(shown.frame, keys);
    shown = stepShow(show, keys.data(), uint32_t(keys.size()));
    // A picture or page document the show could not use: its lines go to the console.
    if (shown.notice) std::fprintf(stderr, "vortane: %s", shown.notice);
    web::Session& s = web::session();
    // The first differing frame is said; the show goes on, as the script's keys do.
    if (s.playing && !input::frameMatches(s.checks, shown.frame, shown.picture) && !differed) {
        differed = true;
        web::say(input::differsMessage(shown.frame));
    }
    if (shown.frame % input::CheckpointEvery == 0)
        web::keepLine(input::formatCheckpoint(shown.frame, input::frameSha256(shown.picture)));
    if (shown.ended) web::listenToKeys(false);
    return int(shown.holdMs);
}

// The checkpoint line of the last step's frame ("" before the first), for a saved script to end on.
EMSCRIPTEN_KEEPALIVE const char* vortane_checkpoint() {
    checkpointLine =
        shown.frame > 0 ? input::formatCheckpoint(shown.frame, input::frameSha256(shown.picture)) : "";
    return checkpointLine.c_str();
}

// A new show on the same page: frame 1 comes next, the script (if any) plays again from its start.
EMSCRIPTEN_KEEPALIVE void vortane_restart() {
    startShow(show);
    shown = ShowFrame{};
    keys.clear();
    differed = false;
    web::restartKeys();
    web::listenToKeys(true);
}

EMSCRIPTEN_KEEPALIVE uint32_t vortane_frame() { return shown.frame; }
EMSCRIPTEN_KEEPALIVE int vortane_page() { return show.presentation.PageNumber; }
EMSCRIPTEN_KEEPALIVE int vortane_ended() { return shown.ended ? 1 : 0; }
// The last step's frame as the canvas's pixels.
EMSCRIPTEN_KEEPALIVE const uint8_t* vortane_pixels() { return web::canvasPixels(shown.picture); }

}  // extern "C"

int main(int argc, char** argv) {
    web::Session& s = web::session();
    const bool noKeyboard = argc == 4 && std::string(argv[3]) == "--no-keyboard";
    if ((argc == 3 || noKeyboard) && std::string(argv[1]) == "--keys") {
        input::KeyScriptError error;
        if (!input::loadKeyScript(argv[2], s.script.events, s.checks.checks, error)) {
            std::string name = argv[2];
            name = name.substr(name.find_last_of('/') + 1);
            web::reportError(name + ":" + std::to_string(error.line) + ": " + error.message);
            return 2;
        }
        s.scriptGiven = s.playing = true;
        s.keyboardTakes = !noKeyboard;
    } else if (argc != 1) {
        web::reportError("vortane: unknown arguments");
        return 2;
    }
    web::listenToKeys(true);
    return 0;  // the page's frame callback runs the show from here on
}
