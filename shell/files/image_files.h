// Frame dumps as picture files: exact BMPs and PNGs as seen on screen.
#pragma once
#include <cstdint>
#include <string>

namespace files {

// `picture` is always a whole frame: 640 x 480 pixels of blue, green, red, rows of 1920 bytes,
// row 0 the bottom row (921,600 bytes).

// Writes a bottom-up 24-bit BMP: the 54-byte header, then the 921,600 bytes as they are.
// Returns false when the file cannot be created, written completely or closed. Both writers make
// the file whole beside `path` and move it into place (files::writeWholeFile): a reader of `path`
// sees the old file or the new one, never a part. With `replace` false, whatever is at `path` stays
// and the result is false with errno EEXIST (files::writeNewFile).
bool writeBmp(const std::string& path, const uint8_t* picture, bool replace = true);

// Writes an 8-bit RGB PNG, top row first, as the picture appears on screen.
// Returns false on any failure of the file or the encoder.
bool writePng(const std::string& path, const uint8_t* picture, bool replace = true);

}  // namespace files
