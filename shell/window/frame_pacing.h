// How a window keeps the show at 60 frames a second on any display: by presenting each frame for a
// whole number of vsync refreshes where vsync really paces at a multiple of 60 Hz, and by a timer
// schedule everywhere else.
#pragma once
#include <cstdint>
#include <span>

constexpr double ShowFrameRate = 60.0;  // frames a second, whatever the display

struct FramePacing {
    bool vsync;                  // true: present with vsync; false: vsync off, timer schedule
    uint32_t refreshesPerFrame;  // with vsync: presents of each frame (2 at 120 Hz); else 1
};

// The pacing for presents measured with vsync on: `intervals` are the seconds between successive
// presents of distinct frames (a dozen or so). Vsync is chosen only when the intervals are regular
// and their rate is a whole multiple of 60 Hz; a display whose presents return at once, come
// irregularly or at another rate (50, 75, 144, 165 Hz) gets the timer.
FramePacing choosePacing(std::span<const double> intervals);
