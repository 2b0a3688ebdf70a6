// The one drawing surface, the key-state word and frame presentation: everything a page draws goes
// into the Screen's FrameBuffer, and keys reach the pages only through InputWord.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t PictureWidth = 640;
constexpr int32_t PictureHeight = 480;
constexpr size_t PictureRowBytes = PictureWidth * 3;              // 1920, no padding
constexpr size_t PictureBytes = PictureRowBytes * PictureHeight;  // 921,600
constexpr size_t PicturePixels = size_t(PictureWidth) * PictureHeight;
static_assert(PictureRowBytes == 1920 && PictureBytes == 921600 && PicturePixels == 307200);

// Frame buffer pixel (x, y), y counted upward from the bottom row, is at byte (y * 640 + x) * 3,
// bytes blue, green, red. The ByteMap uses the same pixel indexing, one byte a pixel.
struct Screen {
    uint32_t frameCounter;  // frames presented since openScreen; wraps at 2^32
    uint8_t keepHeldKeys;   // 1: held keys stay in InputWord from frame to frame (landscape page)
    int32_t TextCursor;     // cell index on the 80 x 30 text grid, row 0 at the top
    // On a cache line of its own, and so is every row (1,920 bytes): threads that draw whole rows, as
    // the warm-up noise and the tinted pictures do, share no line.
    alignas(64) uint8_t FrameBuffer[1024 * 1024 * 3];  // the picture is the first 921,600 bytes
    uint8_t ByteMap[1024 * 1024];                      // relief map and highlight-bar priority map
};
static_assert(sizeof(Screen::FrameBuffer) >= PictureBytes && sizeof(Screen::ByteMap) >= PicturePixels);

extern Screen screen;               // the only Screen
extern uint32_t InputWord;          // key-state bits, see shell/keys.h
extern const uint8_t* paintSource;  // what a repaint shows; null before the first frame

// Resets the Screen, opens the window and switches the screen saver off.
void openScreen(Screen& s);
// Resets InputWord as keepHeldKeys says, counts the frame, shows it and pumps the key events.
void presentFrame(Screen& s);
// Sets the 921,600 picture bytes to black.
void clearFrame(Screen& s);
// Sets the 307,200 used ByteMap bytes to 0.
void clearByteMap(Screen& s);
// Closes the window, switches the screen saver back on and ends the process with status 0.
[[noreturn]] void shutdown(Screen& s);
