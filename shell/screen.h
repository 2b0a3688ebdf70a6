// The drawing surface, the key-state word and the count of frames shown: everything a page draws
// goes into the Screen's FrameBuffer, and keys reach the pages only through its InputWord.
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
    uint32_t InputWord;     // key-state bits, see shell/keys.h
    // On a cache line of its own, and so is every row (1,920 bytes): threads that draw whole rows, as
    // the warm-up noise and the tinted pictures do, share no line.
    alignas(64) uint8_t FrameBuffer[1024 * 1024 * 3];  // the picture is the first 921,600 bytes
    uint8_t ByteMap[1024 * 1024];                      // relief map and highlight-bar priority map
};
static_assert(sizeof(Screen::FrameBuffer) >= PictureBytes && sizeof(Screen::ByteMap) >= PicturePixels);

// Resets the Screen for the start of a show: no frame yet, no key, black buffers.
void openScreen(Screen& s);
// Ends a frame: resets InputWord as keepHeldKeys says and counts the frame. The key events that
// arrive while it is on screen go into InputWord after this, for the next update to read.
void presentFrame(Screen& s);
// Sets the 921,600 picture bytes to black.
void clearFrame(Screen& s);
// Sets the 307,200 used ByteMap bytes to 0.
void clearByteMap(Screen& s);
