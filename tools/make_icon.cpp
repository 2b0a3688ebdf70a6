// make_icon: the desktop icon from one of the presentation's own frames.
//   make_icon FRAME.bmp LEFT TOP SIDE SIZE OUT.png
// FRAME.bmp is a frame dump of vortane-headless (the 54-byte header, then the bottom-up frame
// buffer). The SIDE x SIDE square whose top left corner is (LEFT, TOP) on screen is scaled to
// SIZE x SIZE by area averaging and written as an 8-bit RGB PNG.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int Width = 640;
constexpr int Height = 480;
constexpr size_t HeaderBytes = 54;

int fail(const std::string& message) {
    std::fprintf(stderr, "make_icon: %s\n", message.c_str());
    return 1;
}

// The colour of on-screen pixel (x, y), y counted from the top: channel 0 red, 1 green, 2 blue.
uint8_t channel(const std::vector<uint8_t>& frame, int x, int y, int c) {
    return frame[HeaderBytes + size_t(Height - 1 - y) * Width * 3 + size_t(x) * 3 + size_t(2 - c)];
}

bool writePng(const std::string& path, const std::vector<uint8_t>& rgb, int size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = info != nullptr;
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(size), png_uint_32(size), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < size; ++y) png_write_row(png, rgb.data() + size_t(y) * size_t(size) * 3);
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0) ok = false;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) return fail("usage: make_icon FRAME.bmp LEFT TOP SIDE SIZE OUT.png");
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8_t> frame{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (frame.size() != HeaderBytes + size_t(Width) * Height * 3 || frame[0] != 'B' || frame[1] != 'M')
        return fail(std::string(argv[1]) + " is not a frame dump");
    const int left = std::atoi(argv[2]), top = std::atoi(argv[3]), side = std::atoi(argv[4]);
    const int size = std::atoi(argv[5]);
    if (left < 0 || top < 0 || side < 1 || left + side > Width || top + side > Height || size < 1 ||
        size > side)
        return fail("the square lies outside the frame, or the icon is larger than the square");

    // Output pixel (x, y) covers the source span [x * side / size, (x + 1) * side / size) in each
    // direction; each source pixel weighs by how much of it lies inside, in units of 1/size.
    std::vector<uint8_t> rgb(size_t(size) * size_t(size) * 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (int c = 0; c < 3; ++c) {
                int64_t sum = 0, weights = 0;
                for (int sy = y * side / size; sy * size < (y + 1) * side; ++sy) {
                    const int64_t wy =
                        std::min((sy + 1) * size, (y + 1) * side) - std::max(sy * size, y * side);
                    for (int sx = x * side / size; sx * size < (x + 1) * side; ++sx) {
                        const int64_t wx =
                            std::min((sx + 1) * size, (x + 1) * side) - std::max(sx * size, x * side);
                        sum += wx * wy * channel(frame, left + sx, top + sy, c);
                        weights += wx * wy;
                    }
                }
                rgb[(size_t(y) * size_t(size) + size_t(x)) * 3 + size_t(c)] =
                    uint8_t((sum + weights / 2) / weights);
            }
    if (!writePng(argv[6], rgb, size)) return fail(std::string("cannot write ") + argv[6]);
    return 0;
}
