// The show's clock on the page: the presentation advances 60 frames a second whatever the display's
// refresh rate. Each requestAnimationFrame timestamp asks `due(t)` how many frames to advance
// before the browser paints:
//   - a faster display (75, 120, 144, 240 Hz) gets a new frame only once the next 60 Hz slot has
//     come, so some refreshes show the same frame again;
//   - a slower one (50, 30 Hz) may advance two frames in one refresh, never more;
//   - after a pause, a hidden tab or a stall longer than a slot, the clock starts again from now
//     and does not catch up, so frames never bunch.
// Slots follow each other exactly 1000/60 ms apart, counted from the first, so the rate comes out
// at 60 on average. A refresh counts for the slot nearest to it (Early is half a slot): on a 60 Hz
// display every refresh then gets one frame even when the timestamps jitter by a few ms.
(function (root) {
  'use strict';
  const Slot = 1000 / 60;
  const Early = Slot / 2;
  const MostPerRefresh = 2;

  class FrameSlots {
    constructor() {
      this.next = null;  // when the next frame's slot begins, in the timestamps' milliseconds
    }

    // Starts again at the next timestamp, after the page has been held up on purpose.
    restart() {
      this.next = null;
    }

    due(t) {
      if (this.next === null || t - this.next > MostPerRefresh * Slot) {
        this.next = t + Slot;
        return 1;
      }
      let frames = 0;
      while (frames < MostPerRefresh && t >= this.next - Early) {
        this.next += Slot;
        ++frames;
      }
      return frames;
    }
  }

  root.VortaneFrameSlots = FrameSlots;
  if (typeof module === 'object' && module.exports) module.exports = FrameSlots;
})(typeof window === 'object' ? window : globalThis);
