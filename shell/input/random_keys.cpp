// The random key stream: visits, navigation keys, the pages' own play, holds and auto-repeat.
#include "shell/input/random_keys.h"

#include <cstddef>

#include "shell/keys.h"

namespace input {
namespace {

// The pages as the trace numbers them.
constexpr int32_t TitlePage = 0, IndexPage = 1, LandscapePage = 5, FigurePage = 9;

// A held key repeats as a desktop keyboard does at 60 frames a second: first after about 660 ms,
// then every 40 ms.
constexpr uint32_t RepeatDelayFrames = 40;

// Keys that do nothing but play on the pages that are not the landscape or the figure page.
constexpr uint32_t PlayKeys[] = {VkLeft, VkUp, VkRight, VkDown, VkSpace, VkQ, VkZ};
constexpr uint32_t Arrows[] = {VkLeft, VkUp, VkRight, VkDown};
// Any key leaves the title page.
constexpr uint32_t AllKeys[] = {VkEscape, VkSpace, VkLeft, VkUp, VkRight, VkDown,
                                VkA,      VkD,     VkQ,    VkS,  VkW,     VkZ};

struct Batch {
    KeyEvent* out;
    uint32_t count;
};

void emit(Batch& b, uint32_t frame, uint32_t virtualKey, bool down) {
    b.out[b.count++] = {frame, virtualKey, down, 0};
}

// Uniform in 0..n-1 from the high half of one draw. No call takes two draws as arguments: their
// order would be the compiler's choice, and the stream must be the same on every build.
uint32_t below(RandomKeys& k, uint32_t n) { return uint32_t(((splitmix64(k.state) >> 32) * n) >> 32); }
uint32_t between(RandomKeys& k, uint32_t low, uint32_t high) { return low + below(k, high - low + 1); }
template <size_t N>
uint32_t pick(RandomKeys& k, const uint32_t (&keys)[N]) {
    return keys[below(k, N)];
}

// True once `frame` has come to `at`; frame numbers wrap at 2^32, so compare by difference.
bool reached(uint32_t frame, uint32_t at) { return frame - at < 0x80000000u; }

bool isHeld(const RandomKeys& k, uint32_t virtualKey) {
    for (uint32_t i = 0; i < k.heldCount; ++i)
        if (k.held[i].virtualKey == virtualKey) return true;
    return false;
}

// A new key-down; the key is let go after `holdFrames` frames. It becomes the key that repeats, as
// a keyboard repeats only the key pressed last. A key already down cannot be pressed again.
bool press(RandomKeys& k, Batch& b, uint32_t frame, uint32_t virtualKey, uint32_t holdFrames) {
    if (isHeld(k, virtualKey) || k.heldCount == RandomKeysHeld) return false;
    emit(b, frame, virtualKey, true);
    k.held[k.heldCount++] = {virtualKey, frame + holdFrames};
    k.repeatKey = virtualKey;
    k.nextRepeat = frame + RepeatDelayFrames;
    return true;
}

// A press held for low..high frames, the hold drawn after the key.
bool pressFor(RandomKeys& k, Batch& b, uint32_t frame, uint32_t virtualKey, uint32_t low, uint32_t high) {
    return press(k, b, frame, virtualKey, between(k, low, high));
}

uint32_t turnKey(RandomKeys& k) { return below(k, 2) ? VkLeft : VkRight; }

void releaseDueKeys(RandomKeys& k, Batch& b, uint32_t frame) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < k.heldCount; ++i) {
        if (!reached(frame, k.held[i].releaseFrame)) {
            k.held[kept++] = k.held[i];
            continue;
        }
        emit(b, frame, k.held[i].virtualKey, false);
        if (k.repeatKey == k.held[i].virtualKey) k.repeatKey = 0;
    }
    k.heldCount = kept;
}

void repeatHeldKey(RandomKeys& k, Batch& b, uint32_t frame) {
    if (k.repeatKey == 0 || !reached(frame, k.nextRepeat)) return;
    emit(b, frame, k.repeatKey, true);
    k.nextRepeat = frame + between(k, 2, 3);  // 40 ms is 2.4 frames
}

uint32_t dwellFrames(RandomKeys& k, int32_t page) {
    switch (page) {
        case TitlePage:
            return between(k, 100, 400);  // keys during the 128-frame wave-in are lost
        case IndexPage:
            return between(k, 10, 300);
        case LandscapePage:
            return between(k, 600, 4000);
        case FigurePage:
            return between(k, 500, 2500);  // report views change every 256 frames
        default:
            return between(k, 5, 300);
    }
}

// The key that ends a visit. D and S lead on, A and W back, so the stream drifts through the
// pages and now and then Esc takes it back to the index page.
void navigate(RandomKeys& k, Batch& b, uint32_t frame, int32_t page) {
    uint32_t key;
    if (page == TitlePage) {
        key = pick(k, AllKeys);
    } else {
        const uint32_t r = below(k, 100);
        key = r < 45   ? VkD
              : r < 60 ? VkS
              : r < 75 ? VkA
              : r < 85 ? VkW
              : r < 93 ? pick(k, PlayKeys)
                       : VkEscape;
    }
    // Esc comes alone in its frame, so that it leads where Esc alone leads.
    if (key == VkEscape && b.count != 0) return;  // try again next frame
    if (key == VkEscape && page == IndexPage && !k.finalEsc) key = VkD;
    // Mostly a tap; sometimes a long hold whose repeats flip through page after page.
    const bool longHold = key != VkEscape && below(k, 100) < 15;
    press(k, b, frame, key, longHold ? between(k, 45, 160) : between(k, 1, 6));
    // If the page does not change (a key lost in a fade, D on the last page) try again later.
    k.visitEnd = frame + between(k, 40, 120);
}

// The landscape: long flights with Up held and few turns, reversing, jumps and the stereo pair.
void playLandscape(RandomKeys& k, Batch& b, uint32_t frame) {
    if (isHeld(k, VkUp)) {
        // In flight: now and then a short turn, a jump or the stereo pair, otherwise straight on
        // toward the position clamp. Held keys stay held on this page, so Up flies on meanwhile.
        const uint32_t r = below(k, 100);
        if (r < 20)
            pressFor(k, b, frame, turnKey(k), 1, 8);
        else if (r < 40)
            pressFor(k, b, frame, VkZ, 1, 5);
        else if (r < 48)
            pressFor(k, b, frame, VkSpace, 1, 30);
        k.nextAction = frame + between(k, 30, 200);
        return;
    }
    const uint32_t r = below(k, 100);
    if (r < 40)
        pressFor(k, b, frame, VkUp, 200, 1200);
    else if (r < 52)
        pressFor(k, b, frame, turnKey(k), 1, 20);
    else if (r < 60)
        pressFor(k, b, frame, VkDown, 10, 200);
    else if (r < 70)
        pressFor(k, b, frame, VkSpace, 1, 120);
    else if (r < 88)
        press(k, b, frame, VkZ, below(k, 8) ? between(k, 1, 5) : between(k, 41, 60));
    else if (r < 92)
        pressFor(k, b, frame, VkQ, 1, 30);
    k.nextAction = frame + between(k, 20, 200);
}

// The figure page: long Space holds in the report views, where the figure walks; arrow taps that
// shift the view for a frame.
void playFigure(RandomKeys& k, Batch& b, uint32_t frame) {
    const uint32_t view = (frame >> 8) % 3;
    const uint32_t r = below(k, 100);
    if (view != 0 && r < 70) {
        const uint32_t hold = between(k, 120, 600);
        // Nothing else is pressed meanwhile: a new key would take the repeats from Space.
        if (press(k, b, frame, VkSpace, hold)) {
            k.nextAction = frame + hold + between(k, 1, 30);
            return;
        }
    } else if (r < 40) {
        pressFor(k, b, frame, pick(k, Arrows), 1, 10);
    } else if (r < 55) {
        pressFor(k, b, frame, VkSpace, 1, 60);
    }
    k.nextAction = frame + between(k, 10, 150);
}

void playOther(RandomKeys& k, Batch& b, uint32_t frame) {
    if (below(k, 100) < 30) pressFor(k, b, frame, pick(k, PlayKeys), 1, 60);
    k.nextAction = frame + between(k, 5, 120);
}

}  // namespace

uint64_t splitmix64(uint64_t& state) {
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void startRandomKeys(RandomKeys& keys, uint64_t seed, bool finalEsc) {
    keys = RandomKeys{};
    keys.state = seed;
    keys.finalEsc = finalEsc;
    keys.page = -1;
}

uint32_t randomKeyEvents(RandomKeys& k, uint32_t frame, int32_t page, KeyEvent out[RandomKeyEventsPerFrame]) {
    Batch b{out, 0};
    if (page != k.page) {
        k.page = page;
        k.visitEnd = frame + dwellFrames(k, page);
        k.nextAction = frame + between(k, 1, 60);
    }
    releaseDueKeys(k, b, frame);
    repeatHeldKey(k, b, frame);
    if (reached(frame, k.visitEnd)) {
        navigate(k, b, frame, page);
    } else if (page != TitlePage && reached(frame, k.nextAction)) {
        if (page == LandscapePage)
            playLandscape(k, b, frame);
        else if (page == FigurePage)
            playFigure(k, b, frame);
        else
            playOther(k, b, frame);
    }
    return b.count;
}

}  // namespace input
