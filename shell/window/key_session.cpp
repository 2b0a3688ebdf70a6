// Recording and playing key scripts in a window: what vortane-headless --keys plays back frame for
// frame.
#include "shell/window/key_session.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/input/key_replay.h"
#include "shell/input/key_script.h"
#include "shell/keys.h"
#include "shell/window/window_options.h"

namespace {

std::FILE* recording;
input::KeyReplay playing;
bool playOn;
uint32_t pumpFrame;

}  // namespace

void openKeySession() {
    const WindowOptions& o = windowOptions();
    if (!o.playPath.empty()) {
        input::KeyScriptError error;
        if (!input::loadKeyScript(o.playPath, playing.events, error)) {
            std::fprintf(stderr, "vortane: %s:%u: %s\n", o.playPath.c_str(), unsigned(error.line),
                         error.message.c_str());
            std::exit(2);
        }
        playOn = true;
    }
    if (!o.recordPath.empty()) {
        recording = std::fopen(o.recordPath.c_str(), "wb");
        if (!recording) {
            std::fprintf(stderr, "vortane: cannot write the key script \"%s\"\n", o.recordPath.c_str());
            std::exit(1);
        }
        std::fputs("# vortane " VORTANE_VERSION " key events; play with vortane-headless --keys FILE\n",
                   recording);
        std::fflush(recording);
    }
}

bool keySessionPump(uint32_t frame, std::vector<KeyChange>& keys) {
    pumpFrame = frame;
    // From the pump that delivers the script's last event on, the keyboard has the show again.
    const bool scriptPlays = playOn && playing.next < playing.events.size();
    if (playOn) {
        std::vector<KeyChange> played;
        input::replayKeys(playing, frame, played);
        for (const KeyChange& k : played) sessionKey(k.virtualKey, k.down, keys);
    }
    return scriptPlays;
}

// Every key event that reaches the key table goes through here, so the recording holds exactly
// what the presentation saw, at the frame whose pump delivered it. Flushed line by line, so a
// session cut short still plays up to its cut.
void sessionKey(uint32_t virtualKey, bool down, std::vector<KeyChange>& keys) {
    keys.push_back({virtualKey, down});
    if (!recording) return;
    const std::string line = input::formatKeyEvent(input::KeyEvent{pumpFrame, virtualKey, down, 0});
    if (line.empty()) return;
    std::fputs(line.c_str(), recording);
    std::fputc('\n', recording);
    std::fflush(recording);
}

void endKeySession(uint32_t lastFrame) {
    // The last frame, so that a replay can be checked to end where the session did.
    if (recording) {
        std::fprintf(recording, "# the show ended after frame %u\n", unsigned(lastFrame));
        std::fclose(recording);
    }
    recording = nullptr;
}
