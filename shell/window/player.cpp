// The player's state: what pause, step and the overlays ask for, and the lines drawn over the picture.
#include "shell/window/player.h"

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

bool paused;
uint32_t stepsAsked;
bool helpShown, infoShown;

struct Notice {
    std::string line;
    Clock::time_point until;
};
std::vector<Notice> notices;

// The times of the last frames shown and of the last steps, for the rate and the frame time.
constexpr int Measured = 60;
Clock::time_point shownAt[Measured];
double stepSeconds[Measured];
int shownCount, stepCount;
uint32_t frameOnScreen;
Clock::time_point stepStart;
bool stepTimed;

}  // namespace

int32_t (*playerPageProbe)() = nullptr;

const char* const PlayerHelpLines[] = {
    "Keys of the presentation",
    "  D A (S W)       next and previous page",
    "  Esc             the index page; there, the end",
    "  arrows Space Z  fly the landscape; arrows Space: the figure",
    "Keys of the player",
    "  P, Pause        pause and resume",
    "  .               one frame on (pauses a running show)",
    "  F1              this help",
    "  F3              frame, page, frames a second, frame time",
    "  F11, Alt+Enter  the fullscreen view",
    "  F12, Print      save the frame on screen",
    nullptr,
};

void playerKey(PlayerKey key) {
    switch (key) {
        case PlayerKey::Pause:
            paused = !paused;
            stepsAsked = 0;
            break;
        case PlayerKey::Step:
            if (paused) ++stepsAsked;
            paused = true;
            break;
        case PlayerKey::Help:
            helpShown = !helpShown;
            break;
        case PlayerKey::Info:
            infoShown = !infoShown;
            break;
    }
}

bool playerHoldsFrame() {
    if (!paused) return false;
    if (stepsAsked == 0) return true;
    --stepsAsked;
    return false;
}

bool playerPaused() { return paused; }

bool playerStepAsked() { return stepsAsked != 0; }

void playerNotice(const std::string& line) {
    notices.push_back({line, Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(NoticeSeconds))});
}

void playerFrameShown(uint32_t frame) {
    frameOnScreen = frame;
    shownAt[shownCount % Measured] = Clock::now();
    ++shownCount;
}

void playerStepStarts() {
    stepStart = Clock::now();
    stepTimed = true;
}

void playerStepEnds() {
    if (!stepTimed) return;
    stepSeconds[stepCount % Measured] = std::chrono::duration<double>(Clock::now() - stepStart).count();
    ++stepCount;
    stepTimed = false;
}

std::vector<std::string> playerOverlay() {
    std::vector<std::string> lines;
    if (helpShown)
        for (const char* const* line = PlayerHelpLines; *line; ++line) lines.emplace_back(*line);
    if (infoShown) {
        char text[128];
        const int32_t page = playerPageProbe ? playerPageProbe() : -1;
        const int frames = shownCount < Measured ? shownCount : Measured;
        double rate = 0;
        if (frames >= 2) {
            const Clock::time_point last = shownAt[(shownCount - 1) % Measured];
            const Clock::time_point first = shownAt[(shownCount - frames) % Measured];
            const double seconds = std::chrono::duration<double>(last - first).count();
            if (seconds > 0) rate = (frames - 1) / seconds;
        }
        const int steps = stepCount < Measured ? stepCount : Measured;
        double stepTotal = 0;
        for (int i = 0; i < steps; ++i) stepTotal += stepSeconds[i];
        std::snprintf(text, sizeof text, "frame %u  page %d  %.1f frames/s  frame time %.2f ms",
                      unsigned(frameOnScreen), int(page), paused ? 0.0 : rate,
                      steps ? stepTotal / steps * 1000.0 : 0.0);
        lines.emplace_back(text);
    }
    if (paused) {
        char text[96];
        std::snprintf(text, sizeof text, "paused at frame %u: '.' one frame on, P goes on",
                      unsigned(frameOnScreen));
        lines.emplace_back(text);
    }
    const Clock::time_point now = Clock::now();
    std::erase_if(notices, [&](const Notice& n) { return n.until <= now; });
    for (const Notice& n : notices) lines.push_back(n.line);
    return lines;
}
