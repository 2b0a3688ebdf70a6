// The desktop backend: one borderless SDL2 window showing the frame 1:1, the key events
// translated to virtual-key codes, pacing, and the fullscreen view of Alt+Enter.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "shell/input/character_keys.h"
#include "shell/keys.h"
#include "shell/platform.h"
#include "shell/screen.h"

namespace {

SDL_Window* window;
SDL_Renderer* renderer;
SDL_Texture* texture;
bool fullscreen;
const uint8_t* lastPicture;

void upload(const uint8_t* picture) {
    // The frame buffer is bottom row first: start at the top row and step backwards.
    SDL_UpdateTexture(texture, nullptr, picture + (PictureHeight - 1) * PictureRowBytes,
                      -int(PictureRowBytes));
}

// Pacing. Vsync is trusted only when the presents really come at the display's rate; until that
// is known, and wherever they do not, frames are held to at most 60 a second.
constexpr double TimerInterval = 1.0 / 60.0;
constexpr double CalibrationFloor = 1.0 / 250.0;  // keeps the first frames visible while measuring
constexpr int CalibrationFrames = 12;
constexpr double VsyncMinimum = 1.0 / 200.0;  // intervals shorter than this are not vsync
enum class Pacing { Measuring, Vsync, Timer };
Pacing pacing = Pacing::Measuring;
uint64_t lastPresent;
int measured;
double measuredSum;
int shortIntervals;

// Timer pacing keeps a schedule of one slot per frame, so a late wake-up does not slow the
// rate down; a frame that falls a whole slot behind starts the schedule afresh.
uint64_t nextSlot;

void waitForSlot(double interval) {
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t step = uint64_t(interval * double(frequency));
    uint64_t now = SDL_GetPerformanceCounter();
    if (nextSlot == 0 || now > nextSlot + step) nextSlot = now;
    while (now < nextSlot) {
        const double left = double(nextSlot - now) / double(frequency);
        if (left > 0.002) SDL_Delay(Uint32((left - 0.001) * 1000.0));  // sleep most of it, spin the rest
        now = SDL_GetPerformanceCounter();
    }
    nextSlot += step;
}

void pace() {
    if (pacing == Pacing::Timer) waitForSlot(TimerInterval);
    if (pacing == Pacing::Measuring) waitForSlot(CalibrationFloor);
}

// A renderer throttle that is not the display's refresh would fight the timer: switch it off.
// Not every renderer can turn vsync off in place, so the renderer is made anew without it.
bool makeRenderer(Uint32 flags) {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    texture = nullptr;
    renderer = SDL_CreateRenderer(window, -1, flags);
    if (renderer)
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_BGR24, SDL_TEXTUREACCESS_STREAMING,
                                    PictureWidth, PictureHeight);
    return texture != nullptr;
}

void useTimer() {
    pacing = Pacing::Timer;
    nextSlot = 0;
    if (makeRenderer(0) && lastPicture) upload(lastPicture);
}

// Vsync is real when presents come at the refresh rate the display reports. A display that reports
// none (a virtual one) gets the timer: its renderer's own throttle is no refresh to trust.
bool vsyncPaces(double meanInterval) {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0 || mode.refresh_rate <= 0)
        return false;
    const double refreshInterval = 1.0 / mode.refresh_rate;
    return meanInterval >= VsyncMinimum && meanInterval > refreshInterval * 0.85 &&
           meanInterval < refreshInterval * 1.15;
}

void notePresent() {
    const uint64_t now = SDL_GetPerformanceCounter();
    if (lastPresent != 0) {
        const double interval = double(now - lastPresent) / double(SDL_GetPerformanceFrequency());
        if (pacing == Pacing::Measuring) {
            measuredSum += interval;
            if (++measured == CalibrationFrames)
                vsyncPaces(measuredSum / measured) ? void(pacing = Pacing::Vsync) : useTimer();
        } else if (pacing == Pacing::Vsync) {
            // Vsync can stop pacing (a hidden window, a changed display): fall back to the timer.
            shortIntervals = interval < VsyncMinimum ? shortIntervals + 1 : 0;
            if (shortIntervals >= 30) useTimer();
        }
    }
    lastPresent = now;
}

void render() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    int width = PictureWidth, height = PictureHeight;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    SDL_Rect target{0, 0, PictureWidth, PictureHeight};
    if (fullscreen) {
        // The largest whole scale that fits, centred on black.
        int scale =
            width / PictureWidth < height / PictureHeight ? width / PictureWidth : height / PictureHeight;
        if (scale < 1) scale = 1;
        target.w = PictureWidth * scale;
        target.h = PictureHeight * scale;
        target.x = (width - target.w) / 2;
        target.y = (height - target.h) / 2;
    }
    if (lastPicture) SDL_RenderCopy(renderer, texture, nullptr, &target);
    SDL_RenderPresent(renderer);
}

void toggleFullscreen() {
    fullscreen = !fullscreen;
    // The geometry is set by hand as well, since without a window manager the fullscreen request
    // alone changes nothing on screen.
    if (fullscreen) {
        SDL_Rect bounds;
        const int display = SDL_GetWindowDisplayIndex(window);
        if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) == 0) {
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
            SDL_SetWindowSize(window, bounds.w, bounds.h);
        }
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowSize(window, PictureWidth, PictureHeight);
        SDL_SetWindowPosition(window, 80, 60);
    }
    if (lastPicture) render();
}

uint32_t virtualKeyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
            return VkEscape;
        case SDLK_SPACE:
            return VkSpace;
        case SDLK_LEFT:
            return VkLeft;
        case SDLK_UP:
            return VkUp;
        case SDLK_RIGHT:
            return VkRight;
        case SDLK_DOWN:
            return VkDown;
        default:
            break;
    }
    // A letter's or digit's keycode is the character it types, as the layout gives it.
    return key >= 0 && key < 0x80 ? input::characterKey(uint32_t(key)) : 0;
}

}  // namespace

void platform::openWindow() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour when scaled
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(
            stderr,
            "vortane: cannot open a window (%s); vortane-headless renders the presentation without one\n",
            SDL_GetError());
        std::exit(1);
    }
    window =
        SDL_CreateWindow("", 80, 60, PictureWidth, PictureHeight, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    if (window && !makeRenderer(SDL_RENDERER_PRESENTVSYNC)) makeRenderer(0);
    if (!texture) {
        std::fprintf(
            stderr,
            "vortane: cannot open a window (%s); vortane-headless renders the presentation without one\n",
            SDL_GetError());
        SDL_Quit();
        std::exit(1);
    }
    SDL_DisableScreenSaver();
}

void platform::showPicture(const uint8_t* picture, uint32_t) {
    lastPicture = picture;
    upload(picture);
    pace();
    render();
    notePresent();
}

bool platform::pumpEvents(uint32_t) {
    bool close = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:  // the window manager's close, SIGINT and SIGTERM
                close = true;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = e.type == SDL_KEYDOWN;
                if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
                    if (down && !e.key.repeat) toggleFullscreen();
                    break;  // the view's own key, never seen by the presentation
                }
                const uint32_t vk = virtualKeyOf(e.key.keysym.sym);
                if (vk != 0) keyEvent(vk, down);
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED && paintSource) render();
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) close = true;
                break;
            default:
                break;
        }
    }
    return close;
}

void platform::sleepMs(uint32_t milliseconds) { SDL_Delay(milliseconds); }

void platform::closeWindow() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    SDL_EnableScreenSaver();
    SDL_Quit();
}
