// The player around the show in a window: pause and single steps, the help and frame overlays, and
// the notices drawn over the picture. Every window backend maps its keys to PlayerKey, asks
// playerHoldsFrame whether to step, and draws playerOverlay() over the scaled picture, never into
// the frame buffer: saved frames and recordings hold the show alone.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class PlayerKey {
    Pause,  // P and Pause: pause and resume
    Step,   // '.': one frame on while paused; pauses a running show
    Help,   // F1: the help overlay on and off
    Info,   // F3: the frame overlay on and off
};

// A press of a player key (Step's auto-repeats included, the others' left out by the backend).
void playerKey(PlayerKey key);

// Whether the show stays on the frame on screen: paused, with no step asked for. A step asked for
// is used up by the call that lets it through.
bool playerHoldsFrame();
bool playerPaused();
// Whether a step has been asked for and not yet let through: a pump stops taking events then, so
// that the keys after a step act on the frame it draws.
bool playerStepAsked();

// A line shown over the picture for NoticeSeconds of real time.
constexpr double NoticeSeconds = 5.0;
void playerNotice(const std::string& line);

// The frame on screen, for the frame overlay and its rate.
void playerFrameShown(uint32_t frame);
// Around a step of the show, for the frame overlay's frame time: the step starts when the pump
// returns and ends when the hold before its frame begins.
void playerStepStarts();
void playerStepEnds();

// The page on screen, for the frame overlay; the window program sets it.
extern int32_t (*playerPageProbe)();

// The lines to draw over the picture at this moment, top to bottom; none when there is nothing to say.
std::vector<std::string> playerOverlay();

// The keys the help overlay lists, one a line.
extern const char* const PlayerHelpLines[];
