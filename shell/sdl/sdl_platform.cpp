// The desktop backend: one SDL2 window showing the frame (1:1 by default, or scaled by whole
// factors) with the player's lines over it, the key events translated to virtual-key codes,
// pacing, the window's own keys (player, fullscreen, screenshots) and the key scripts it records
// and plays.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "shell/input/character_keys.h"
#include "shell/keys.h"
#include "shell/platform.h"
#include "shell/screen.h"
#include "shell/sdl/window_watch.h"
#include "shell/window/frame_pacing.h"
#include "shell/window/frame_shots.h"
#include "shell/window/key_session.h"
#include "shell/window/overlay_text.h"
#include "shell/window/picture_fit.h"
#include "shell/window/player.h"
#include "shell/window/window_options.h"

namespace {

constexpr int WindowX = 80, WindowY = 60;  // the borderless window's place on the screen

SDL_Window* window;
SDL_Renderer* renderer;
SDL_Texture* texture;
SDL_Texture* overlay;      // the player's lines, RGBA, blended over the picture
std::string overlayDrawn;  // the lines the overlay texture holds, one a line
bool fullscreen;
const uint8_t* lastPicture;
uint32_t shownFrame;  // the frame number of the picture on screen

// The picture last uploaded, to skip the upload and present of a frame that shows nothing new.
uint8_t presented[PictureBytes];
bool presentedValid;
bool redrawNeeded;  // the window's contents were lost or its size changed: present even if unchanged

[[noreturn]] void cannotOpen(const char* reason) {
    std::fprintf(
        stderr, "vortane: cannot open a window (%s); vortane-headless renders the presentation without one\n",
        reason);
    SDL_Quit();
    std::exit(1);
}

void upload(const uint8_t* picture) {
    // The frame buffer is bottom row first: start at the top row and step backwards.
    SDL_UpdateTexture(texture, nullptr, picture + (PictureHeight - 1) * PictureRowBytes,
                      -int(PictureRowBytes));
}

// Pacing: frames are measured with vsync on; choosePacing then keeps vsync (each frame shown for
// a whole number of refreshes) or switches to the timer schedule of 60 slots a second.
constexpr double TimerInterval = 1.0 / ShowFrameRate;
constexpr double CalibrationFloor = 1.0 / 250.0;  // keeps the first frames visible while measuring
constexpr int CalibrationFrames = 12;
constexpr double VsyncMinimum = 1.0 / 300.0;  // intervals shorter than this are not vsync
enum class Pacing { Measuring, Vsync, Timer };
Pacing pacing = Pacing::Measuring;
uint32_t refreshesPerFrame = 1;
uint64_t lastPresent;
double measuredIntervals[CalibrationFrames];
int measured;
int shortIntervals;

// The timer keeps a schedule of one slot per frame, so a late wake-up does not slow the rate down;
// a frame that falls a whole slot behind starts the schedule afresh.
uint64_t nextSlot;

uint64_t ticks(double seconds) { return uint64_t(seconds * double(SDL_GetPerformanceFrequency())); }

void waitForSlot(double interval) {
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t step = ticks(interval);
    uint64_t now = SDL_GetPerformanceCounter();
    if (nextSlot == 0 || now > nextSlot + step) nextSlot = now;
    while (now < nextSlot) {
        // Sleep all but the last tenth of a millisecond (a sleep can overrun that much), spin the rest:
        // a spin of whole milliseconds would burn a share of a core every frame.
        const int64_t left = int64_t((nextSlot - now) * 1000000 / frequency) - 100;
        if (left > 0) std::this_thread::sleep_for(std::chrono::microseconds(left));
        now = SDL_GetPerformanceCounter();
    }
    nextSlot += step;
}

// SDL_RENDERER_SOFTWARE once OpenGL has turned out to be drawn in software (Mesa's llvmpipe, as
// under Xvfb): SDL's own software renderer then gives the same pixels for less processor time.
Uint32 rendererKind;

// A renderer throttle that is not the display's refresh would fight the timer: switch it off.
// Not every renderer can turn vsync off in place, so the renderer is made anew without it.
bool makeRenderer(Uint32 flags) {
    if (overlay) SDL_DestroyTexture(overlay);
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    texture = overlay = nullptr;
    renderer = SDL_CreateRenderer(window, -1, flags | rendererKind);
    if (renderer) {
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_BGR24, SDL_TEXTUREACCESS_STREAMING,
                                    PictureWidth, PictureHeight);
        overlay = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                    PictureWidth, PictureHeight);
        if (overlay) SDL_SetTextureBlendMode(overlay, SDL_BLENDMODE_BLEND);
    }
    presentedValid = false;
    overlayDrawn.clear();
    return texture != nullptr;
}

// True when the renderer is OpenGL drawn by the processor. Its context is current once it is made.
bool openGlInSoftware() {
    SDL_RendererInfo info;
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01) : nullptr;  // GL_RENDERER
    if (!name) return false;
    const char* text = reinterpret_cast<const char*>(name);
    return std::strstr(text, "llvmpipe") || std::strstr(text, "softpipe") || std::strstr(text, "Software");
}

void useTimer() {
    pacing = Pacing::Timer;
    refreshesPerFrame = 1;
    nextSlot = 0;
    if (makeRenderer(0) && lastPicture) upload(lastPicture);
}

void notePresent() {
    const uint64_t now = SDL_GetPerformanceCounter();
    if (lastPresent != 0) {
        const double interval = double(now - lastPresent) / double(SDL_GetPerformanceFrequency());
        if (pacing == Pacing::Measuring) {
            measuredIntervals[measured++] = interval;
            if (measured == CalibrationFrames) {
                const FramePacing choice = choosePacing(measuredIntervals);
                if (choice.vsync) {
                    pacing = Pacing::Vsync;
                    refreshesPerFrame = choice.refreshesPerFrame;

                } else {
                    useTimer();
                }
            }
        } else if (pacing == Pacing::Vsync) {
            // Vsync can stop pacing (a hidden window, a changed display): fall back to the timer.
            shortIntervals = interval < VsyncMinimum * refreshesPerFrame ? shortIntervals + 1 : 0;
            if (shortIntervals >= 30) useTimer();
        }
    }
    lastPresent = now;
    // A frame skipped after this one waits for the slot one frame on.
    if (pacing == Pacing::Vsync) nextSlot = now + ticks(TimerInterval);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Whether the player's lines differ from those last drawn.
bool overlayOutdated() { return joined(playerOverlay()) != overlayDrawn; }

OverlayImage overlayImage;  // the overlay texture's contents

void render() {
    if (windowGone()) return;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    int width = PictureWidth, height = PictureHeight;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    const PicturePlace place = fitPicture(width, height);
    const SDL_Rect target{place.x, place.y, place.width, place.height};
    if (lastPicture) SDL_RenderCopy(renderer, texture, nullptr, &target);
    // The player's lines, scaled with the picture, over its top left corner.
    const std::vector<std::string> lines = playerOverlay();
    const std::string text = joined(lines);
    if (overlay && text != overlayDrawn) {
        overlayImage = drawOverlayText(lines, PictureWidth, PictureHeight);
        if (overlayImage.width > 0) {
            const SDL_Rect area{0, 0, overlayImage.width, overlayImage.height};
            SDL_UpdateTexture(overlay, &area, overlayImage.rgba.data(), overlayImage.width * 4);
        }
        overlayDrawn = text;
    }
    if (overlay && overlayImage.width > 0) {
        const int scale = place.width / PictureWidth > 1 ? place.width / PictureWidth : 1;
        const SDL_Rect area{0, 0, overlayImage.width, overlayImage.height};
        const SDL_Rect over{place.x, place.y, overlayImage.width * scale, overlayImage.height * scale};
        SDL_RenderCopy(renderer, overlay, &area, &over);
    }
    SDL_RenderPresent(renderer);
}

// The window's size and place outside the fullscreen view, to come back to.
int windowedX = WindowX, windowedY = WindowY, windowedWidth = PictureWidth, windowedHeight = PictureHeight;

void toggleFullscreen() {
    fullscreen = !fullscreen;
    // The geometry is set by hand as well, since without a window manager the fullscreen request
    // alone changes nothing on screen.
    if (fullscreen) {
        SDL_GetWindowPosition(window, &windowedX, &windowedY);
        SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
        SDL_Rect bounds;
        const int display = SDL_GetWindowDisplayIndex(window);
        if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) == 0) {
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
            SDL_SetWindowSize(window, bounds.w, bounds.h);
        }
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowSize(window, windowedWidth, windowedHeight);
        SDL_SetWindowPosition(window, windowedX, windowedY);
    }
    redrawNeeded = true;
    if (lastPicture) render();
}

// F12 (and Print Screen): the frame on screen as a PNG in the folder the program was started in.
void saveScreenshot() {
    if (!lastPicture) return;
    std::string path;
    if (saveShot(windowOptions().startFolder, "/", shownFrame, lastPicture, ShotFormat::Png, path))
        std::fprintf(stderr, "vortane: frame %u saved as %s\n", unsigned(shownFrame), path.c_str());
    else
        std::fprintf(stderr, "vortane: cannot save frame %u as %s: %s\n", unsigned(shownFrame), path.c_str(),
                     std::strerror(errno));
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

// The window's own keys act on a key-down (not its repeats, but for the step's) and are never seen
// by the presentation.
bool windowKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    const bool press = key.type == SDL_KEYDOWN && !key.repeat;
    switch (sym) {
        case SDLK_p:
        case SDLK_PAUSE:
            if (press) playerKey(PlayerKey::Pause);
            return true;
        case SDLK_PERIOD:
        case SDLK_KP_PERIOD:
            if (key.type == SDL_KEYDOWN) playerKey(PlayerKey::Step);
            return true;
        case SDLK_F1:
            if (press) playerKey(PlayerKey::Help);
            return true;
        case SDLK_F3:
            if (press) playerKey(PlayerKey::Info);
            return true;
        default:
            break;
    }
    const bool toggle = sym == SDLK_F11 || (sym == SDLK_RETURN && (key.keysym.mod & KMOD_ALT));
    const bool screenshot = sym == SDLK_F12 || sym == SDLK_PRINTSCREEN;
    if (!toggle && !screenshot) return false;
    if (press) toggle ? toggleFullscreen() : saveScreenshot();
    return true;
}

// No usable display: SDL would fall back to a window nobody sees.
bool displayMissing() {
    if (SDL_getenv("SDL_VIDEODRIVER")) return false;  // the user chose the driver
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    return (!x11 || !*x11) && (!wayland || !*wayland);
}

[[noreturn]] void noDisplay() {
    std::fputs(
        "vortane: no display to open a window on; vortane-headless renders the presentation without one\n",
        stderr);
    SDL_Quit();
    std::exit(1);
}

}  // namespace

void platform::openWindow() {
    const WindowOptions& o = windowOptions();
    if (displayMissing()) noDisplay();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour when scaled
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) cannotOpen(SDL_GetError());
    if (!SDL_getenv("SDL_VIDEODRIVER")) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
            noDisplay();
    }
    const int width = PictureWidth * int(o.scale), height = PictureHeight * int(o.scale);
    if (o.framedWindow)
        window = SDL_CreateWindow("Vortane", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    else
        window = SDL_CreateWindow("Vortane", WindowX, WindowY, width, height,
                                  SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    if (window) SDL_SetWindowMinimumSize(window, PictureWidth / 8, PictureHeight / 8);
    if (window && !makeRenderer(SDL_RENDERER_PRESENTVSYNC)) makeRenderer(0);
    if (openGlInSoftware()) {
        // The window's pixels go straight to the display, not through another OpenGL context.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        rendererKind = SDL_RENDERER_SOFTWARE;
        if (!makeRenderer(SDL_RENDERER_PRESENTVSYNC)) makeRenderer(0);
    }
    if (!texture) cannotOpen(SDL_GetError());
    watchWindow(window);
    SDL_DisableScreenSaver();
    if (o.fullscreen) toggleFullscreen();
}

void platform::showPicture(const uint8_t* picture, uint32_t frame) {
    const bool unseen = sessionSkips(frame);
    sessionFrame(frame, picture);
    if (unseen) return;
    lastPicture = picture;
    shownFrame = frame;
    playerFrameShown(frame);
    // A picture like the one on screen costs no upload and no present; the schedule still holds.
    if (presentedValid && !redrawNeeded && pacing != Pacing::Measuring &&
        std::memcmp(presented, picture, PictureBytes) == 0 && !overlayOutdated()) {
        waitForSlot(TimerInterval);
        return;
    }
    upload(picture);
    std::memcpy(presented, picture, PictureBytes);
    presentedValid = true;
    redrawNeeded = false;
    if (pacing == Pacing::Timer) waitForSlot(TimerInterval);
    if (pacing == Pacing::Measuring) waitForSlot(CalibrationFloor);
    for (uint32_t i = 0; i < refreshesPerFrame; ++i) render();
    notePresent();
}

bool platform::pumpEvents(uint32_t frame, std::vector<KeyChange>& keys) {
    keySessionPump(frame, keys);
    // Frames stepped over unseen take no keys: nothing is on screen to act on.
    const bool unseen = sessionSkips(frame);
    // Paused, the pump sleeps until an event comes or a frame's time has passed.
    if (playerPaused()) SDL_WaitEventTimeout(nullptr, int(TimerInterval * 1000));
    bool close = false;
    // The events after a step's key wait for the frame it draws.
    bool stepAsked = false;
    SDL_Event e;
    while (!stepAsked && SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:  // the window manager's close, SIGINT and SIGTERM
                close = true;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (unseen) break;
                if (windowKey(e.key)) {
                    stepAsked = playerStepAsked();
                    break;
                }
                const uint32_t vk = virtualKeyOf(e.key.keysym.sym);
                if (presentationKey(vk)) keyboardKey(vk, e.type == SDL_KEYDOWN, keys);
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    redrawNeeded = true;
                    if (lastPicture) render();
                }
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) close = true;
                break;
            default:
                noteDestroyed(e);
                break;
        }
    }
    if (windowGone()) close = true;
    // The lines over a held frame change with the keys and the notices' time.
    if (playerPaused() && lastPicture && overlayOutdated()) render();
    playerStepStarts();
    return close;
}

bool platform::holdsFrame() { return playerHoldsFrame(); }

void platform::hold(uint32_t milliseconds) {
    playerStepEnds();
    if (milliseconds > 0 && !sessionSkipsNext()) SDL_Delay(milliseconds);
}

int platform::closeWindow() {
    const int status = endKeySession();
    // A window another client destroyed is left as it is: SDL's teardown would name it again, and
    // some of the errors that come back arrive after SDL has put back Xlib's handler, for which
    // any error is fatal. The X server frees what is left with the connection when the program ends.
    if (windowGone()) {
        SDL_EnableScreenSaver();
        return status;
    }
    stopWatching();
    if (overlay) SDL_DestroyTexture(overlay);
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    overlay = texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    SDL_EnableScreenSaver();
    SDL_Quit();
    return status;
}
