// The Windows backend: the presentation window (borderless, 1:1 or scaled by whole factors, or framed
// and resizable), the frame blitted from WM_PAINT with the player's lines over it, the window's own
// message pump feeding the key table, the window's own keys (player, fullscreen view, saved frames),
// the key scripts it records and plays, and pacing.
#define WIN32_LEAN_AND_MEAN
// mmsystem.h needs the types of windows.h before it.
// clang-format off
#include <windows.h>
#include <mmsystem.h>  // timeBeginPeriod
// clang-format on

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/keys.h"
#include "shell/platform.h"
#include "shell/screen.h"
#include "shell/window/frame_shots.h"
#include "shell/window/key_session.h"
#include "shell/window/picture_fit.h"
#include "shell/window/player.h"
#include "shell/window/window_options.h"

namespace {

// The window's class name, registered once and named again to create the window.
constexpr const char* WindowClassName = "psil";

WNDCLASSA windowClass;
HWND window;
HDC deviceContext;
BITMAPINFO BlitHeader;
bool closeRequested;
uint32_t shownFrame;                 // the frame counter of the picture on screen
bool pumpUnseen;                     // the pump of a frame stepped over unseen: no keys are taken
const uint8_t* paintSource;          // what WM_PAINT shows: the frame last shown, null before the first
std::vector<KeyChange>* pumpedKeys;  // where the key messages of the pump under way go

constexpr int WindowX = 80, WindowY = 60;  // the borderless window's place on the screen
constexpr DWORD FramedStyle = WS_OVERLAPPEDWINDOW;
bool framed;  // --window: the system's frame, resizable

// The folder the program was started in, taken before main runs, where F12 saves frames.
const std::string startFolder = [] {
    char folder[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(MAX_PATH, folder);
    return length > 0 && length < MAX_PATH ? std::string(folder, length) : std::string(".");
}();

// The fullscreen view: the window covers its monitor, without a frame. `windowedPlace` is where the
// window goes back to, frame included.
bool fullscreen;
RECT windowedPlace;

std::string overlayDrawn;  // the player's lines last painted, one a line

// Every view paints the same way: a 640 x 480 borderless window shows the picture 1:1, a --scale
// window and the fullscreen view scaled, a framed window fitted to its client area.
void paintPicture(HWND hwnd) {
    RECT area;
    GetClientRect(hwnd, &area);
    const LONG width = area.right - area.left, height = area.bottom - area.top;
    const PicturePlace place = fitPicture(width, height);
    const RECT picture{place.x, place.y, place.x + place.width, place.y + place.height};
    SetStretchBltMode(deviceContext, COLORONCOLOR);  // pixels repeated or dropped, never blended
    StretchDIBits(deviceContext, picture.left, picture.top, picture.right - picture.left,
                  picture.bottom - picture.top, 0, 0, PictureWidth, PictureHeight, paintSource, &BlitHeader,
                  DIB_RGB_COLORS, SRCCOPY);
    // The four strips around the picture, black; none overlaps the picture, so nothing flickers.
    const HBRUSH black = HBRUSH(GetStockObject(BLACK_BRUSH));
    const RECT strips[] = {{0, 0, width, picture.top},
                           {0, picture.bottom, width, height},
                           {0, picture.top, picture.left, picture.bottom},
                           {picture.right, picture.top, width, picture.bottom}};
    for (const RECT& strip : strips)
        if (strip.right > strip.left && strip.bottom > strip.top) FillRect(deviceContext, &strip, black);
    // The player's lines, white on black, over the picture's top left corner.
    const std::vector<std::string> lines = playerOverlay();
    overlayDrawn.clear();
    if (lines.empty()) return;
    SelectObject(deviceContext, GetStockObject(ANSI_FIXED_FONT));
    SetBkMode(deviceContext, OPAQUE);
    SetBkColor(deviceContext, RGB(0, 0, 0));
    SetTextColor(deviceContext, RGB(255, 255, 255));
    TEXTMETRICA metrics;
    const int lineHeight = GetTextMetricsA(deviceContext, &metrics) ? int(metrics.tmHeight) : 16;
    for (size_t i = 0; i < lines.size(); ++i) {
        TextOutA(deviceContext, picture.left + 4, picture.top + 4 + int(i) * lineHeight, lines[i].c_str(),
                 int(lines[i].size()));
        overlayDrawn += lines[i] + "\n";
    }
}

// Whether the player's lines differ from those last painted.
bool overlayOutdated() {
    std::string text;
    for (const std::string& line : playerOverlay()) text += line + "\n";
    return text != overlayDrawn;
}

void toggleFullscreen() {
    fullscreen = !fullscreen;
    if (fullscreen) {
        GetWindowRect(window, &windowedPlace);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& r = monitor.rcMonitor;
        if (framed) SetWindowLongA(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        SetWindowPos(window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    } else {
        if (framed) SetWindowLongA(window, GWL_STYLE, FramedStyle | WS_VISIBLE);
        SetWindowPos(window, nullptr, windowedPlace.left, windowedPlace.top,
                     windowedPlace.right - windowedPlace.left, windowedPlace.bottom - windowedPlace.top,
                     SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    }
    InvalidateRect(window, nullptr, FALSE);
}

// The frame on screen as the exact BMP vortane-NNNNNN.bmp, NNNNNN its frame number (-2, -3 and on
// after it where the name is taken).
void saveShownFrame() {
    if (!paintSource) return;
    std::string path;
    if (saveShot(startFolder, "\\", shownFrame, paintSource, ShotFormat::Bmp, path))
        std::fprintf(stderr, "vortane: frame %u saved as %s\n", unsigned(shownFrame), path.c_str());
    else
        std::fprintf(stderr, "vortane: cannot save frame %u as %s: %s\n", unsigned(shownFrame), path.c_str(),
                     std::strerror(errno));
}

// The window's own keys: Alt+Enter and F11 toggle the fullscreen view, F12 and Print Screen save the
// frame. Their presses and releases never reach the key table. Returns true for such a key.
bool altEnterDown;  // the Enter of Alt+Enter is the window's until it is released, Alt or not

bool windowKey(UINT message, WPARAM key, LPARAM flags) {
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const bool repeat = down && (flags & (1 << 30)) != 0;  // the key was already down
    const bool alt = (flags & (1 << 29)) != 0;
    switch (key) {
        case 'P':
        case VK_PAUSE:
            if (down && !repeat) playerKey(PlayerKey::Pause);
            return true;
        case VK_OEM_PERIOD:
        case VK_DECIMAL:
            if (down) playerKey(PlayerKey::Step);  // its repeats step on
            return true;
        case VK_F1:
            if (down && !repeat) playerKey(PlayerKey::Help);
            return true;
        case VK_F3:
            if (down && !repeat) playerKey(PlayerKey::Info);
            return true;
        case VK_RETURN:
            if (down && alt) {
                if (!repeat) toggleFullscreen();
                altEnterDown = true;
                return true;
            }
            if (!down && altEnterDown) {
                altEnterDown = false;
                return true;
            }
            return false;
        case VK_F11:
            if (down && !repeat) toggleFullscreen();
            return true;
        case VK_F12:
            if (down && !repeat) saveShownFrame();
            return true;
        case VK_SNAPSHOT:  // Windows itself usually takes the press and delivers only the release
            if (!down) saveShownFrame();
            return true;
        default:
            return false;
    }
}

LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            if (paintSource) {
                paintPicture(hwnd);
                ValidateRect(hwnd, nullptr);
            }
            break;
        case WM_KEYDOWN:  // auto-repeat comes as further key-downs
        case WM_KEYUP:
            if (pumpUnseen) return 0;
            if (windowKey(message, wParam, lParam)) return 0;
            if (pumpedKeys && presentationKey(uint32_t(wParam)))
                keyboardKey(uint32_t(wParam), message == WM_KEYDOWN, *pumpedKeys);
            break;
        case WM_SYSKEYDOWN:  // keys pressed with Alt, and F10
        case WM_SYSKEYUP:
            if (pumpUnseen) return 0;
            if (windowKey(message, wParam, lParam)) return 0;
            break;
        case WM_SYSCHAR:
            if (wParam == '\r') return 0;  // Alt+Enter's character: no beep for a missing menu
            break;
        case WM_SIZE:
            InvalidateRect(hwnd, nullptr, FALSE);
            break;
        case WM_GETMINMAXINFO:
            if (framed) {  // a client area down to an eighth of the picture, as small as it stays legible
                RECT least{0, 0, PictureWidth / 8, PictureHeight / 8};
                AdjustWindowRect(&least, FramedStyle, FALSE);
                MINMAXINFO* limits = reinterpret_cast<MINMAXINFO*>(lParam);
                limits->ptMinTrackSize.x = least.right - least.left;
                limits->ptMinTrackSize.y = least.bottom - least.top;
                return 0;
            }
            break;
        case WM_CLOSE:
            // A close from outside ends the program as Esc on the index page does, so the
            // window is destroyed by shutdown, not here.
            closeRequested = true;
            return 0;
        case WM_DESTROY:
            closeRequested = true;
            break;
        default:
            break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Pacing. A GDI blit never waits for the display, so frames are held to at most 60 a second by
// a schedule of one slot per frame: a late wake-up does not slow the rate down, and a frame that
// falls a whole slot behind starts the schedule afresh.
constexpr int64_t FramesPerSecond = 60;
LARGE_INTEGER frequency;
int64_t nextSlot;

int64_t now() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

void waitForSlot() {
    const int64_t step = frequency.QuadPart / FramesPerSecond;
    int64_t t = now();
    if (nextSlot == 0 || t > nextSlot + step) nextSlot = t;
    while (t < nextSlot) {
        const int64_t leftMs = (nextSlot - t) * 1000 / frequency.QuadPart;
        Sleep(leftMs >= 2 ? DWORD(leftMs - 1) : 0);  // sleep most of it, yield for the rest
        t = now();
    }
    nextSlot += step;
}

}  // namespace

void platform::openWindow() {
    const WindowOptions& o = windowOptions();
    QueryPerformanceFrequency(&frequency);
    timeBeginPeriod(1);  // Sleep to the millisecond, for the pacing and the pages' pauses

    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_OWNDC;
    static_assert((CS_VREDRAW | CS_HREDRAW | CS_OWNDC) == 0x23);
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = WindowClassName;
    RegisterClassA(&windowClass);

    const int width = PictureWidth * int(o.scale), height = PictureHeight * int(o.scale);
    framed = o.framedWindow;
    if (framed) {
        // The client area is the picture's size times the scale; Windows chooses the place.
        RECT outer{0, 0, width, height};
        AdjustWindowRect(&outer, FramedStyle, FALSE);
        window = CreateWindowExA(0, WindowClassName, "Vortane", FramedStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                 outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                 nullptr, nullptr);
    } else {
        // Exactly the scaled picture: a WS_POPUP window has no frame, so its outer size is the
        // picture's. The title shows in the task bar and Alt+Tab, never on the window.
        window = CreateWindowExA(WS_EX_APPWINDOW, WindowClassName, "Vortane", WS_POPUP, WindowX, WindowY,
                                 width, height, nullptr, nullptr, nullptr, nullptr);
    }
    if (!window) {
        std::fprintf(stderr, "vortane: cannot open a window (error %lu)\n", GetLastError());
        std::exit(1);
    }
    ShowWindow(window, SW_SHOWNORMAL);

    BlitHeader = BITMAPINFO{};
    BlitHeader.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    BlitHeader.bmiHeader.biWidth = PictureWidth;
    BlitHeader.bmiHeader.biHeight = PictureHeight;  // positive: bottom row first
    BlitHeader.bmiHeader.biPlanes = 1;
    BlitHeader.bmiHeader.biBitCount = 24;
    BlitHeader.bmiHeader.biCompression = BI_RGB;
    static_assert(sizeof(BITMAPINFOHEADER) == 40);

    deviceContext = GetDC(window);
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, 0);
    if (o.fullscreen) toggleFullscreen();
}

void platform::showPicture(const uint8_t* picture, uint32_t frame) {
    const bool unseen = sessionSkips(frame);
    sessionFrame(frame, picture);
    if (unseen) return;
    waitForSlot();
    playerFrameShown(frame);
    shownFrame = frame;
    paintSource = picture;
    // The window procedure blits paintSource before SendMessageA returns.
    InvalidateRect(window, nullptr, TRUE);
    SendMessageA(window, WM_PAINT, 0, 0);
}

bool platform::pumpEvents(uint32_t frame, std::vector<KeyChange>& keys) {
    keySessionPump(frame, keys);
    pumpUnseen = sessionSkips(frame);
    // Paused, the pump sleeps until a message comes or a frame's time has passed.
    if (playerPaused())
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(1000 / FramesPerSecond), QS_ALLINPUT);
    pumpedKeys = &keys;
    MSG message;
    // Only the window's own messages; those after a step's key wait for the frame it draws.
    while (!playerStepAsked() && PeekMessageA(&message, window, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    pumpedKeys = nullptr;
    pumpUnseen = false;
    // The lines over a held frame change with the keys and the notices' time.
    if (playerPaused() && paintSource && overlayOutdated()) {
        InvalidateRect(window, nullptr, FALSE);
        SendMessageA(window, WM_PAINT, 0, 0);
    }
    playerStepStarts();
    return closeRequested;
}

bool platform::holdsFrame() { return playerHoldsFrame(); }

void platform::hold(uint32_t milliseconds) {
    playerStepEnds();
    if (milliseconds > 0 && !sessionSkipsNext()) Sleep(milliseconds);
}

int platform::closeWindow() {
    paintSource = nullptr;
    const int status = endKeySession();
    ReleaseDC(window, deviceContext);
    DestroyWindow(window);
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, 0);
    timeEndPeriod(1);
    return status;
}
