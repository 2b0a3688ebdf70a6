// Fuzz target for the picture loader: a picture file of any length and any header under any digit's
// name. Input: the digit selector (1 byte: 0..249 pick digit value mod 10, 250..255 leave no file), a
// filler length (3 bytes, least significant first, mod 1,228,801), then the file's first bytes, its
// header among them; the filler bytes follow them, so whole files of any picture size, and files
// shorter and longer than one, are equally cheap to reach.
// A file with the header the frame dumps write and exactly one picture's pixels is read as it is. Any
// file is drawn exactly when its header is that of a 640 x 480, 24-bit, uncompressed BMP and its
// pixels are all there (rows turned upright for a negative height), and is otherwise refused with a
// reason, leaving the picture black as a missing file does.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "raster/picture_ops.h"
#include "shell/files/image_files.h"
#include "shell/screen.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr size_t HeaderBytes = 54;
constexpr size_t GuardBytes = 4096;
constexpr size_t MaxFiller = 640 * 480 * 4;  // the pixels of a 32-bit picture
uint8_t picture[PictureBytes + GuardBytes];
uint8_t filling[MaxFiller];  // the filler bytes, one fixed pattern
std::vector<uint8_t> file;
uint8_t goodHeader[HeaderBytes];  // as the frame dumps write it
const uint8_t black[PictureBytes] = {};
uint8_t guardByte(size_t i) { return uint8_t(0x5A + i * 13); }

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "picture_loader_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::enterPrivateFolder("vortane-fuzz-picture", argc, argv);
    for (size_t i = 0; i < GuardBytes; ++i) picture[PictureBytes + i] = guardByte(i);
    for (size_t i = 0; i < MaxFiller; ++i) filling[i] = uint8_t(i * 29 + (i >> 8));
    std::FILE* dump = nullptr;
    if (!files::writeBmp("dump.bmp", black) || (dump = std::fopen("dump.bmp", "rb")) == nullptr ||
        std::fread(goodHeader, 1, HeaderBytes, dump) != HeaderBytes)
        fail("cannot write and read back a frame dump");
    std::fclose(dump);
    unlink("dump.bmp");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in{data, size};
    const uint8_t selector = in.byte();
    const char digit = char('0' + selector % 10);
    const char name[] = {digit, '.', 'b', 'm', 'p', '\0'};
    const bool present = selector < 250;
    const size_t low = in.byte(), middle = in.byte(), high = in.byte();
    const size_t filler = (low | middle << 8 | high << 16) % (MaxFiller + 1);
    file.assign(in.data, in.data + in.size);
    file.insert(file.end(), filling, filling + filler);
    if (present) {
        fuzz::writeFile(name, file.data(), file.size());
    } else {
        unlink(name);
    }
    // Leftovers of the previous run must not survive the load.
    for (size_t i = 0; i < PictureBytes; i += 997) picture[i] = 0xEE;

    const char* problem = loadPicture(picture, PictureWidth, PictureHeight, digit);

    for (size_t i = 0; i < GuardBytes; ++i) {
        if (picture[PictureBytes + i] != guardByte(i)) fail("a byte past the picture buffer was written");
    }
    const size_t bytes = file.size();
    const bool whole = present && bytes == HeaderBytes + PictureBytes &&
                       std::memcmp(file.data(), goodHeader, HeaderBytes) == 0;
    // What the header says, read field by field as the file format lays it out.
    auto field = [&](size_t at, size_t width) {
        uint32_t v = 0;
        for (size_t k = 0; k < width; ++k) v |= uint32_t(file[at + k]) << (8 * k);
        return v;
    };
    bool drawable = present && bytes >= HeaderBytes && file[0] == 'B' && file[1] == 'M' &&
                    field(14, 4) >= 40 && field(18, 4) == 640 &&
                    (field(22, 4) == 480 || field(22, 4) == uint32_t(-480)) && field(26, 2) == 1 &&
                    field(28, 2) == 24 && field(30, 4) == 0 && field(10, 4) >= 54;
    const size_t offset = drawable ? field(10, 4) : 0;
    drawable = drawable && bytes >= offset && bytes - offset >= PictureBytes;
    if (whole && !drawable) fail("a whole picture file was refused");
    if (drawable != (problem == nullptr) && present)
        fail(drawable ? "a good file was refused" : "a bad file was drawn");
    if (!present && problem) fail("a missing file was given a problem");
    if (drawable) {
        const bool topDown = field(22, 4) != 480;
        for (size_t row = 0; row < size_t(PictureHeight); ++row) {
            const uint8_t* from =
                file.data() + offset + (topDown ? PictureHeight - 1 - row : row) * PictureRowBytes;
            if (std::memcmp(picture + row * PictureRowBytes, from, PictureRowBytes) != 0)
                fail("the pixels differ from the file");
        }
    } else if (std::memcmp(picture, black, PictureBytes) != 0) {
        fail("a picture not drawn is not black");
    }
    return 0;
}
