// The Windows backend: the borderless presentation window, the frame blitted from WM_PAINT, the window's
// own message pump feeding the key table, and pacing.
#define WIN32_LEAN_AND_MEAN
// mmsystem.h needs the types of windows.h before it.
// clang-format off
#include <windows.h>
#include <mmsystem.h>  // timeBeginPeriod
// clang-format on

#include <cstdio>
#include <cstdlib>

#include "shell/keys.h"
#include "shell/platform.h"
#include "shell/screen.h"

namespace {

// The window's class name, registered once and named again to create the window.
constexpr const char* WindowClassName = "psil";

WNDCLASSA windowClass;
HWND window;
HDC deviceContext;
BITMAPINFO BlitHeader;
bool closeRequested;

LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            if (paintSource) {
                StretchDIBits(deviceContext, 0, 0, PictureWidth, PictureHeight, 0, 0, PictureWidth,
                              PictureHeight, paintSource, &BlitHeader, DIB_RGB_COLORS, SRCCOPY);
                ValidateRect(hwnd, nullptr);
            }
            break;
        case WM_KEYDOWN:  // auto-repeat comes as further key-downs
        case WM_KEYUP:
            keyEvent(uint32_t(wParam), message == WM_KEYDOWN);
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
    QueryPerformanceFrequency(&frequency);
    timeBeginPeriod(1);  // Sleep to the millisecond, for the pacing and the pages' pauses

    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_OWNDC;
    static_assert((CS_VREDRAW | CS_HREDRAW | CS_OWNDC) == 0x23);
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = WindowClassName;
    RegisterClassA(&windowClass);

    // Exactly 640 x 480: a WS_POPUP window has no frame, so its outer size is the picture's.
    window = CreateWindowExA(0, WindowClassName, "", WS_POPUP, 80, 60, PictureWidth, PictureHeight, nullptr,
                             nullptr, nullptr, nullptr);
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
}

void platform::showPicture(const uint8_t*, uint32_t) {
    waitForSlot();
    // The window procedure blits paintSource before SendMessageA returns.
    InvalidateRect(window, nullptr, TRUE);
    SendMessageA(window, WM_PAINT, 0, 0);
}

bool platform::pumpEvents(uint32_t) {
    MSG message;
    while (PeekMessageA(&message, window, 0, 0, PM_REMOVE)) {  // only the window's own messages
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return closeRequested;
}

void platform::sleepMs(uint32_t milliseconds) { Sleep(milliseconds); }

void platform::closeWindow() {
    ReleaseDC(window, deviceContext);
    DestroyWindow(window);
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, 0);
    timeEndPeriod(1);
}
