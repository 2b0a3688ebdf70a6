// The choice between vsync and the timer schedule, from measured present intervals alone.
#include "shell/window/frame_pacing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double ShortestRefresh = 1.0 / 300.0;  // faster presents than this are no vsync
constexpr double RateTolerance = 0.04;           // a 59.94 Hz display is a 60 Hz one
constexpr double IntervalTolerance = 0.15;       // an interval within 15 % of the median is regular
constexpr double RegularShare = 0.8;             // a missed refresh now and then is still vsync
constexpr uint32_t MostRefreshesPerFrame = 5;    // up to 300 Hz

constexpr FramePacing Timer{false, 1};

}  // namespace

FramePacing choosePacing(std::span<const double> intervals) {
    constexpr size_t MostIntervals = 64;
    if (intervals.size() < 4 || intervals.size() > MostIntervals) return Timer;
    std::array<double, MostIntervals> sorted{};
    std::copy(intervals.begin(), intervals.end(), sorted.begin());
    std::sort(sorted.begin(), sorted.begin() + intervals.size());
    const double median = sorted[intervals.size() / 2];
    if (!(median >= ShortestRefresh)) return Timer;

    size_t regular = 0;
    for (double interval : intervals)
        if (std::fabs(interval - median) <= median * IntervalTolerance) ++regular;
    if (double(regular) < double(intervals.size()) * RegularShare) return Timer;

    const double refreshRate = 1.0 / median;
    const double multiple = std::round(refreshRate / ShowFrameRate);
    if (multiple < 1 || multiple > MostRefreshesPerFrame) return Timer;
    if (std::fabs(refreshRate - multiple * ShowFrameRate) > multiple * ShowFrameRate * RateTolerance)
        return Timer;
    return FramePacing{true, uint32_t(multiple)};
}
