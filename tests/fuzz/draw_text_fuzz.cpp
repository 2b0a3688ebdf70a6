// Fuzz target for text layout and painting: any bytes, any style, any cursor, with the page text
// area predicate or none; nothing past the picture in the FrameBuffer may change.
// Input: style (1 byte), TextCursor (4 bytes, least significant first), predicate (1 byte: odd =
// the page text area), then the text; a zero is added behind it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "presentation/page_document.h"
#include "raster/text.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

Screen screen;  // static: what the text is drawn into
constexpr size_t TailBytes = sizeof screen.FrameBuffer - PictureBytes;
uint8_t tail[TailBytes];  // what the FrameBuffer holds behind the picture

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "draw_text_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (size_t i = 0; i < TailBytes; ++i) tail[i] = uint8_t(0xC3 ^ (i * 31) ^ (i >> 9));
    std::memcpy(screen.FrameBuffer + PictureBytes, tail, TailBytes);
    // Relief text reads the relief map: give it varied steps.
    for (size_t i = 0; i < PicturePixels; ++i) screen.ByteMap[i] = uint8_t(i * 37 + (i >> 7));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in{data, size};
    const uint8_t style = in.byte();
    int32_t cursor = in.int32();
    const CellPredicate blocked = (in.byte() & 1) != 0 ? pageTextBlocked : nullptr;
    // The page text area blocks every cell above the grid, and drawText steps over blocked cells one
    // at a time: from a cursor billions of cells up that walk alone takes seconds. Every negative
    // cursor lays out the same there, so two grids' worth of them keep the cases and the speed.
    if (blocked != nullptr && cursor < -4800) cursor = -4800 - (cursor & 255);
    std::vector<char> text(in.data, in.data + in.size);
    text.push_back(0);

    screen.TextCursor = cursor;
    drawText(screen, text.data(), style, blocked);

    if (std::memcmp(screen.FrameBuffer + PictureBytes, tail, TailBytes) != 0)
        fail("a byte past the picture in the FrameBuffer changed");
    // The cursor only moves forward, and never past the last cell unless it started there.
    const int32_t end = screen.TextCursor;
    if (end < cursor) fail("the text cursor moved backward");
    if (end > cursor && end > 2400) fail("the text cursor moved past the last cell");
    return 0;
}
