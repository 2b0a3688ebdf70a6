// The desktop backend: one borderless SDL2 window showing the frame 1:1, the key events
// translated to virtual-key codes, pacing, and the fullscreen view of Alt+Enter.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "shell/keys.h"
#include "shell/platform.h"
#include "shell/screen.h"

namespace {

SDL_Window* window;
SDL_Renderer* renderer;
SDL_Texture* texture;
bool fullscreen;
const uint8_t* lastPicture;

// Pacing. Vsync is trusted only when the presents really come at the display's rate; until that
// is known, and wherever they do not, frames are held to at most 60 a second.
constexpr double TimerInterval = 1.0 / 60.0;
constexpr double CalibrationFloor = 1.0 / 250.0;  // keeps the first frames visible while measuring
constexpr int CalibrationFrames = 12;
constexpr double VsyncMinimum = 1.0 / 200.0;      // intervals shorter than this are not vsync
enum class Pacing { Measuring, Vsync, Timer };
Pacing pacing = Pacing::Measuring;
uint64_t lastPresent;
int measured;
double measuredSum;
int shortIntervals;

double secondsSince(uint64_t then) {
    return double(SDL_GetPerformanceCounter() - then) / double(SDL_GetPerformanceFrequency());
}

void waitUntilInterval(double interval) {
    if (lastPresent == 0) return;
    for (;;) {
        const double left = interval - secondsSince(lastPresent);
        if (left <= 0) return;
        if (left > 0.002) SDL_Delay(Uint32((left - 0.001) * 1000.0));  // sleep most of it, spin the rest
    }
}

void pace() {
    if (pacing == Pacing::Timer) waitUntilInterval(TimerInterval);
    if (pacing == Pacing::Measuring) waitUntilInterval(CalibrationFloor);
}

void notePresent() {
    const uint64_t now = SDL_GetPerformanceCounter();
    if (lastPresent != 0) {
        const double interval = double(now - lastPresent) / double(SDL_GetPerformanceFrequency());
        if (pacing == Pacing::Measuring) {
            measuredSum += interval;
            if (++measured == CalibrationFrames)
                pacing = measuredSum / measured >= VsyncMinimum ? Pacing::Vsync : Pacing::Timer;
        } else if (pacing == Pacing::Vsync) {
            // Vsync can stop pacing (a hidden window, a changed display): fall back to the timer.
            shortIntervals = interval < VsyncMinimum ? shortIntervals + 1 : 0;
            if (shortIntervals >= 30) pacing = Pacing::Timer;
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
        int scale = width / PictureWidth < height / PictureHeight ? width / PictureWidth : height / PictureHeight;
        if (scale < 1) scale = 1;
        target.w = PictureWidth * scale;
        target.h = PictureHeight * scale;
        target.x = (width - target.w) / 2;
        target.y = (height - target.h) / 2;
    }
    if (lastPicture) SDL_RenderCopy(renderer, texture, nullptr, &target);
    SDL_RenderPresent(renderer);
}

void upload(const uint8_t* picture) {
    // The frame buffer is bottom row first: start at the top row and step backwards.
    SDL_UpdateTexture(texture, nullptr, picture + (PictureHeight - 1) * PictureRowBytes, -int(PictureRowBytes));
}

void toggleFullscreen() {
    fullscreen = !fullscreen;
    SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullscreen) SDL_SetWindowPosition(window, 80, 60);
    if (lastPicture) render();
}

uint32_t virtualKeyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE: return VkEscape;
        case SDLK_SPACE: return VkSpace;
        case SDLK_LEFT: return VkLeft;
        case SDLK_UP: return VkUp;
        case SDLK_RIGHT: return VkRight;
        case SDLK_DOWN: return VkDown;
        default: break;
    }
    if (key >= SDLK_a && key <= SDLK_z) return uint32_t(key - SDLK_a) + 0x41;  // letters as capitals
    if (key >= SDLK_0 && key <= SDLK_9) return uint32_t(key - SDLK_0) + 0x30;
    return 0;
}

}  // namespace

void platform::openWindow() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour when scaled
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr,
                     "vortane: cannot open a window (%s); vortane-headless renders the presentation without one\n",
                     SDL_GetError());
        std::exit(1);
    }
    window = SDL_CreateWindow("", 80, 60, PictureWidth, PictureHeight, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer)
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_BGR24, SDL_TEXTUREACCESS_STREAMING, PictureWidth,
                                    PictureHeight);
    if (!texture) {
        std::fprintf(stderr, "vortane: cannot open a window (%s); vortane-headless renders the presentation without one\n",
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
