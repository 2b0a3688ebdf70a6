// The show's step: the frame's keys into the input word, the page machine up to the next frame,
// and the frame counted.
#include "presentation/show.h"

#include <new>

void startShow(Show& show) {
    // Value-initialised in place: every field zero, as a Show in static storage begins.
    ::new (static_cast<void*>(&show)) Show();
}

ShowFrame stepShow(Show& show, const KeyChange* keys, uint32_t count) {
    Screen& s = show.screen;
    Presentation& p = show.presentation;
    if (p.stage == PageStage::Ended) return {s.FrameBuffer, s.frameCounter, 0, true, nullptr};
    // The keys of the frame on screen arrive after its presentFrame, for this update to read.
    for (uint32_t i = 0; i < count; ++i)
        s.InputWord = applyKey(s.InputWord, keys[i].virtualKey, keys[i].down);
    p.holdMs = 0;
    p.notice[0] = 0;
    updatePresentation(show);
    presentFrame(s);
    return {s.FrameBuffer, s.frameCounter, p.holdMs, p.stage == PageStage::Ended,
            p.notice[0] ? p.notice : nullptr};
}
