// Writing frames to BMP and PNG files; the only place the headless shell touches libpng.
// A build without libpng (VORTANE_NO_PNG, the Windows one) writes the BMPs alone.
#include "shell/files/image_files.h"

#include <array>
#include <cstdio>

#include "shell/files/output_file.h"

#ifndef VORTANE_NO_PNG
#include <png.h>

#include <csetjmp>
#endif

namespace files {
namespace {

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 480;
constexpr uint32_t kRowBytes = kWidth * 3;
constexpr uint32_t kPictureBytes = kRowBytes * kHeight;
constexpr uint32_t kBmpHeaderBytes = 14 + 40;  // BITMAPFILEHEADER + BITMAPINFOHEADER
static_assert(kRowBytes == 1920 && kRowBytes % 4 == 0, "BMP rows need no padding");
static_assert(kPictureBytes == 921600);

void putLittle16(uint8_t* at, uint32_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void putLittle32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (8 * i));
}

std::array<uint8_t, kBmpHeaderBytes> bmpHeader() {
    std::array<uint8_t, kBmpHeaderBytes> header{};
    uint8_t* h = header.data();
    // BITMAPFILEHEADER
    h[0] = 'B';
    h[1] = 'M';
    putLittle32(h + 2, kBmpHeaderBytes + kPictureBytes);  // file size
    putLittle32(h + 10, kBmpHeaderBytes);                 // offset of the pixels
    // BITMAPINFOHEADER; a positive height means bottom row first
    putLittle32(h + 14, 40);
    putLittle32(h + 18, kWidth);
    putLittle32(h + 22, kHeight);
    putLittle16(h + 26, 1);              // planes
    putLittle16(h + 28, 24);             // bits per pixel
    putLittle32(h + 30, 0);              // BI_RGB, no compression
    putLittle32(h + 34, kPictureBytes);  // image size
    putLittle32(h + 38, 2835);           // 72 dpi in pixels per metre, both ways
    putLittle32(h + 42, 2835);
    // colours used and important colours stay 0
    return header;
}

#ifndef VORTANE_NO_PNG
// Encodes the picture into an open file. libpng reports errors by longjmp to here; nothing in this
// frame needs destroying, so the caller can clean up whichever way it returns.
bool encodePng(png_structp png, png_infop info, std::FILE* file, const uint8_t* picture) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);  // the frame holds blue, green, red
    for (uint32_t screenRow = 0; screenRow < kHeight; ++screenRow) {
        png_write_row(png, picture + (kHeight - 1 - screenRow) * kRowBytes);
    }
    png_write_end(png, nullptr);
    return true;
}
#endif

}  // namespace

bool writeBmp(const std::string& path, const uint8_t* picture, bool replace) {
    return (replace ? writeWholeFile : writeNewFile)(path, [picture](std::FILE* file) {
        const std::array<uint8_t, kBmpHeaderBytes> header = bmpHeader();
        return std::fwrite(header.data(), 1, header.size(), file) == header.size() &&
               std::fwrite(picture, 1, kPictureBytes, file) == kPictureBytes;
    });
}

#ifdef VORTANE_NO_PNG
// Said once per run; the BMP beside each PNG still holds the exact frame.
bool writePng(const std::string&, const uint8_t*, bool) {
    static bool said = false;
    if (!said)
        std::fputs(
            "vortane-headless: PNG frames are not available in this build; only the .bmp dumps are written\n",
            stderr);
    said = true;
    return true;
}
#else
bool writePng(const std::string& path, const uint8_t* picture, bool replace) {
    return (replace ? writeWholeFile : writeNewFile)(path, [picture](std::FILE* file) {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        const bool ok = info && encodePng(png, info, file, picture);
        png_destroy_write_struct(&png, &info);  // accepts a null png or info
        return ok;
    });
}
#endif

}  // namespace files
