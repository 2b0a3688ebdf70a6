// Recording and playing key scripts in a window: what vortane-headless --keys plays back frame for
// frame, with the checkpoints that prove it.
#include "shell/window/key_session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/input/key_replay.h"
#include "shell/input/key_script.h"
#include "shell/input/recording.h"
#include "shell/keys.h"
#include "shell/window/player.h"
#include "shell/window/window_options.h"

namespace {

input::KeyRecording recording;
input::KeyReplay playing;
input::CheckpointPlayer checks;
bool playOn;                         // a script plays and the keyboard has not taken over
uint32_t fromFrame;                  // --from: the first frame shown; 0 for the first frame of the show
uint32_t differsAt;                  // the first frame that differed from a checkpoint, 0 if none has
std::vector<uint32_t> heldByScript;  // the keys the played events hold down
uint32_t pumpFrame, lastFrame;
const uint8_t* lastPicture;

bool failureSaid;  // the recording's write error has been said

// The first line of the recording that cannot be written is said at once, on standard error and
// over the picture, so that a session is not played on for a recording that holds nothing more.
void sayRecordingFailure() {
    if (!recording.failed || failureSaid) return;
    failureSaid = true;
    const std::string message = input::recordingError(recording);
    std::fprintf(stderr, "vortane: %s\n", message.c_str());
    playerNotice(message);
}

void deliver(uint32_t virtualKey, bool down, std::vector<KeyChange>& keys) {
    keys.push_back({virtualKey, down});
    input::recordKey(recording, pumpFrame, virtualKey, down);
    sayRecordingFailure();
}

}  // namespace

void openKeySession() {
    const WindowOptions& o = windowOptions();
    playing = input::KeyReplay{};
    checks = input::CheckpointPlayer{};
    playOn = failureSaid = false;
    fromFrame = differsAt = pumpFrame = lastFrame = 0;
    heldByScript.clear();
    lastPicture = nullptr;
    if (!o.playPath.empty()) {
        input::KeyScriptError error;
        if (!input::loadKeyScript(o.playPath, playing.events, checks.checks, error)) {
            if (error.line == 0 && error.systemError != 0)
                std::fprintf(stderr, "vortane: %s: %s: %s\n", o.playPath.c_str(), error.message.c_str(),
                             std::strerror(error.systemError));
            else
                std::fprintf(stderr, "vortane: %s:%u: %s\n", o.playPath.c_str(), unsigned(error.line),
                             error.message.c_str());
            std::exit(2);
        }
        playOn = true;
        fromFrame = o.fromFrame;
    }
    if (!o.recordPath.empty()) {
        std::string error;
        const std::string header = "vortane " VORTANE_VERSION
                                   ": the key events of a window session, with a checkpoint every 60 frames\n"
                                   "play with vortane-headless --keys FILE or vortane --play FILE";
        if (!input::startRecording(recording, o.recordPath, header, error)) {
            std::fprintf(stderr, "vortane: %s\n", error.c_str());
            std::exit(1);
        }
    }
}

void keySessionPump(uint32_t frame, std::vector<KeyChange>& keys) {
    pumpFrame = frame;
    if (!playOn) return;
    std::vector<KeyChange> played;
    input::replayKeys(playing, frame, played);
    for (const KeyChange& k : played) {
        std::erase(heldByScript, k.virtualKey);
        if (k.down) heldByScript.push_back(k.virtualKey);
        deliver(k.virtualKey, k.down, keys);
    }
}

bool presentationKey(uint32_t virtualKey) { return applyKey(0, virtualKey, true) != 0; }

void keyboardKey(uint32_t virtualKey, bool down, std::vector<KeyChange>& keys) {
    if (playOn) {
        if (!down) return;
        playOn = false;
        for (uint32_t held : heldByScript) deliver(held, false, keys);
        heldByScript.clear();
        playerNotice("the keyboard has taken over at frame " + std::to_string(pumpFrame));
    }
    deliver(virtualKey, down, keys);
}

void sessionFrame(uint32_t frame, const uint8_t* picture) {
    lastFrame = frame;
    lastPicture = picture;
    input::recordFrame(recording, frame, picture);
    sayRecordingFailure();
    if (!playOn || differsAt != 0 || input::frameMatches(checks, frame, picture)) return;
    differsAt = frame;
    const std::string message = input::differsMessage(frame);
    std::fprintf(stderr, "vortane: %s\n", message.c_str());
    playerNotice(message);
}

bool sessionSkips(uint32_t frame) { return frame < fromFrame; }

bool sessionSkipsNext() { return sessionSkips(lastFrame + 1); }

int endKeySession() {
    if (fromFrame > lastFrame && lastFrame > 0)
        std::fprintf(stderr, "vortane: nothing was shown: the run ended after frame %u, before --from %u\n",
                     unsigned(lastFrame), unsigned(fromFrame));
    fromFrame = 0;
    std::string error;
    if (!input::finishRecording(recording, lastFrame, lastPicture, error)) {
        if (!failureSaid) std::fprintf(stderr, "vortane: %s\n", error.c_str());
        failureSaid = true;
        return 1;
    }
    return differsAt != 0 ? 3 : 0;
}
