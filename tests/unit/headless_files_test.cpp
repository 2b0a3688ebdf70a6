// Tests of the headless shell's file helpers: SHA-256 digests, the BMP and PNG frame dumps and the
// output files they are made in, and the names the window's F12 saves its frames under.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#ifndef VORTANE_NO_PNG
#include <png.h>
#endif

#include <algorithm>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/files/image_files.h"
#include "shell/files/output_file.h"
#include "shell/files/sha256.h"
#include "shell/window/frame_shots.h"
#include "tests/support/test_support.h"

namespace {

using files::sha256Hex;

std::string sha256Of(const std::string& message) {
    return sha256Hex(reinterpret_cast<const uint8_t*>(message.data()), message.size());
}

TEST(HeadlessSha256, StandardVectors) {
    struct Case {
        std::string message;
        const char* digest;
    };
    // The lengths take different paths through the block loop. "abc" fits one 64-byte block; the
    // 56-letter message needs two, as 56 + 1 marker byte + 8 length bytes = 65; a million letters
    // are exactly 15625 blocks, so the padding gets a block of its own.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sha256Of(c.message), c.digest) << "length " << c.message.size();
    }
}

// Lengths around the block size, where the padding takes one block or spills into a second.
TEST(HeadlessSha256, PaddingBoundaries) {
    struct Case {
        size_t length;
        const char* digest;
    };
    // Padding adds at least 9 bytes: a marker byte and the 8-byte message length. So 55 + 9 = 64
    // still fits one block and 56 spills into a second; 64 is followed by a block that is all
    // padding; 119 + 9 = 128 fills two blocks exactly and 120 needs a third.
    const Case cases[] = {
        {55, "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {56, "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {63, "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {64, "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {65, "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
        {119, "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {120, "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sha256Of(std::string(c.length, 'a')), c.digest) << "length " << c.length;
    }
}

TEST(HeadlessSha256, EmptyInputMayBeNull) { EXPECT_EQ(sha256Hex(nullptr, 0), sha256Of("")); }

constexpr size_t kWidth = 640;
constexpr size_t kHeight = 480;
// A row is 1920 bytes, a multiple of four, so the row alignment of BMP adds no padding and the
// pixel data is one run of 1920 * 480 = 921600 bytes.
constexpr size_t kRowBytes = kWidth * 3;
constexpr size_t kPictureBytes = kRowBytes * kHeight;

// A frame in which every row and every channel differs, so flips and byte swaps show.
std::vector<uint8_t> testPicture() {
    std::vector<uint8_t> picture(kPictureBytes);
    SplitMix random{12345};
    for (uint8_t& byte : picture) byte = uint8_t(random.next());
    return picture;
}

// A file that cannot be opened gives the same empty vector as an empty file, so callers have to
// check the size before they index into the result.
std::vector<uint8_t> readFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    uint8_t buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);
    return bytes;
}

void writeBytes(const std::string& path, const char* text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fputs(text, file);
    std::fclose(file);
}

uint32_t little16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }
// Each byte is widened to uint32_t before its shift: as a plain int, a top byte of 0x80 or more
// shifted by 24 would run into the sign bit. Neither reader checks bounds.
uint32_t little32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(HeadlessImageFiles, BmpIsHeaderThenFrameBytes) {
    const std::vector<uint8_t> picture = testPicture();
    const TemporaryFolder folder;
    const std::string path = folder.file("frame.bmp");
    ASSERT_TRUE(files::writeBmp(path, picture.data()));
    const std::vector<uint8_t> file = readFile(path);
    ASSERT_EQ(file.size(), 921654u);

    struct Field {
        const char* name;
        size_t offset;
        int bytes;
        uint32_t value;
    };
    const Field fields[] = {
        {"signature", 0, 2, 'B' | 'M' << 8},
        {"file size", 2, 4, 921654},
        {"reserved", 6, 4, 0},
        {"pixel offset", 10, 4, 54},
        {"info header size", 14, 4, 40},
        {"width", 18, 4, 640},
        {"height (bottom-up)", 22, 4, 480},
        {"planes", 26, 2, 1},
        {"bits per pixel", 28, 2, 24},
        {"compression", 30, 4, 0},
        {"image size", 34, 4, 921600},
        {"x pixels per metre", 38, 4, 2835},
        {"y pixels per metre", 42, 4, 2835},
        {"colours used", 46, 4, 0},
        {"important colours", 50, 4, 0},
    };
    for (const Field& f : fields) {
        EXPECT_EQ(f.bytes == 2 ? little16(file, f.offset) : little32(file, f.offset), f.value) << f.name;
    }
    EXPECT_TRUE(std::equal(picture.begin(), picture.end(), file.begin() + 54));
}

#ifndef VORTANE_NO_PNG
struct DecodedPng {
    uint32_t width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    std::vector<uint8_t> rows;  // top row first, as stored
};

// libpng reports errors by jumping back to the setjmp, which skips destructors on the way. This
// function therefore keeps no local object with a destructor; the pixel vector belongs to the
// caller, as do the file and the libpng structs, which decodePng releases on both outcomes.
bool decodePngBody(png_structp png, png_infop info, std::FILE* file, DecodedPng& out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_read_info(png, info);
    png_get_IHDR(png, info, &out.width, &out.height, &out.bitDepth, &out.colorType, &out.interlace, nullptr,
                 nullptr);
    // Must come before the rows are read: the buffer is laid out for 1920 bytes a row, while
    // png_read_row writes as many as the file's own header calls for.
    if (out.width != kWidth || out.height != kHeight || png_get_rowbytes(png, info) != kRowBytes)
        return false;
    out.rows.resize(kPictureBytes);
    for (size_t y = 0; y < kHeight; ++y) png_read_row(png, out.rows.data() + y * kRowBytes, nullptr);
    // Reads on to the end chunk, so a file cut off after its last row fails as well.
    png_read_end(png, nullptr);
    return true;
}

bool decodePng(const std::string& path, DecodedPng& out) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool ok = info && decodePngBody(png, info, file, out);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return ok;
}

TEST(HeadlessImageFiles, PngShowsTheFrameUprightInRgb) {
    const std::vector<uint8_t> picture = testPicture();
    const TemporaryFolder folder;
    const std::string path = folder.file("frame.png");
    ASSERT_TRUE(files::writePng(path, picture.data()));
    DecodedPng decoded;
    ASSERT_TRUE(decodePng(path, decoded));
    EXPECT_EQ(decoded.bitDepth, 8);
    EXPECT_EQ(decoded.colorType, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(decoded.interlace, PNG_INTERLACE_NONE);

    size_t mismatches = 0;
    for (size_t y = 0; y < kHeight; ++y) {
        const uint8_t* frameRow = picture.data() + (kHeight - 1 - y) * kRowBytes;  // blue, green, red
        const uint8_t* pngRow = decoded.rows.data() + y * kRowBytes;               // red, green, blue
        for (size_t x = 0; x < kWidth; ++x) {
            const uint8_t* bgr = frameRow + 3 * x;
            const uint8_t* rgb = pngRow + 3 * x;
            if (rgb[0] != bgr[2] || rgb[1] != bgr[1] || rgb[2] != bgr[0]) ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0u);
}
#endif

TEST(HeadlessImageFiles, MissingDirectoryFails) {
    const std::vector<uint8_t> picture = testPicture();
    const TemporaryFolder folder;
    const std::string directory = folder.file("no_such_directory");
    const std::string bmp = (std::filesystem::path(directory) / "frame.bmp").string();
    EXPECT_FALSE(files::writeBmp(bmp, picture.data()));
#ifndef VORTANE_NO_PNG
    const std::string png = (std::filesystem::path(directory) / "frame.png").string();
    EXPECT_FALSE(files::writePng(png, picture.data()));
#endif
    EXPECT_FALSE(std::filesystem::exists(directory));
}

// A device at the name is no output of ours: it is neither written nor replaced.
TEST(HeadlessImageFiles, ADeviceIsLeftAlone) {
    const char* fullDevice = "/dev/full";
    struct stat before;
    if (lstat(fullDevice, &before) != 0 || !S_ISCHR(before.st_mode)) GTEST_SKIP() << "no full device here";
    const std::vector<uint8_t> picture = testPicture();
    EXPECT_FALSE(files::writeBmp(fullDevice, picture.data()));
#ifndef VORTANE_NO_PNG
    EXPECT_FALSE(files::writePng(fullDevice, picture.data()));
#endif
    struct stat after;
    ASSERT_EQ(lstat(fullDevice, &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_rdev, before.st_rdev);
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Whatever was at the name, a finished write leaves a file of its own there and nothing else: an
// old file is replaced, a link is replaced and what it pointed to is left as it was.
TEST(HeadlessOutputFiles, AWholeFileReplacesWhatIsAtTheName) {
    enum class Before { Nothing, File, Link, DanglingLink };
    struct Case {
        const char* name;
        Before before;
    };
    const Case cases[] = {
        {"nothing there", Before::Nothing},
        {"an older file", Before::File},
        {"a link to another file", Before::Link},
        {"a link to nothing", Before::DanglingLink},
    };
    const std::vector<uint8_t> picture = testPicture();
    const mode_t previousMask = umask(027);
    for (const Case& c : cases) {
        const TemporaryFolder folder;
        const std::string path = folder.file("frame.bmp");
        const std::string other = folder.file("other");
        std::vector<std::string> expected = {"frame.bmp"};
        if (c.before == Before::File) writeBytes(path, "old");
        if (c.before == Before::Link) {
            writeBytes(other, "keep");
            expected.push_back("other");
        }
        if (c.before == Before::Link || c.before == Before::DanglingLink)
            std::filesystem::create_symlink(other, path);
        ASSERT_TRUE(files::writeBmp(path, picture.data())) << c.name;
        EXPECT_FALSE(std::filesystem::is_symlink(path)) << c.name;
        EXPECT_EQ(readFile(path).size(), 921654u) << c.name;
        EXPECT_EQ(namesIn(folder.path()), expected) << c.name;
        if (c.before == Before::Link) {
            EXPECT_EQ(readFile(other), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
        }
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u) << c.name << ": mode 0644 less the umask";
    }
    umask(previousMask);
}

// A write that fails midway, by the writer's own word or by the file size limit, leaves the old
// file whole under its name and no part of the new one anywhere.
TEST(HeadlessOutputFiles, AFailedWriteLeavesTheOldFileAndNoPart) {
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> write;
    };
    const std::vector<uint8_t> picture = testPicture();
    const Case cases[] = {
        {"the writer gives up",
         [](const std::string& path) {
             return files::writeWholeFile(path, [](std::FILE* file) { return std::fputs("half", file) < 0; });
         }},
        {"a BMP past the size limit",
         [&](const std::string& path) { return files::writeBmp(path, picture.data()); }},
#ifndef VORTANE_NO_PNG
        {"a PNG past the size limit",
         [&](const std::string& path) { return files::writePng(path, picture.data()); }},
#endif
    };
    // With SIGXFSZ ignored, a write past 64 KiB fails with "file too large" and the process goes on.
    void (*previousHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previousLimit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
    for (const Case& c : cases) {
        const TemporaryFolder folder;
        const std::string path = folder.file("frame");
        writeBytes(path, "old");
        rlimit limit = previousLimit;
        limit.rlim_cur = 65536;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        const bool written = c.write(path);
        setrlimit(RLIMIT_FSIZE, &previousLimit);
        EXPECT_FALSE(written) << c.name;
        EXPECT_EQ(readFile(path), std::vector<uint8_t>({'o', 'l', 'd'})) << c.name;
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"frame"}) << c.name;
    }
    std::signal(SIGXFSZ, previousHandler);
}

TEST(HeadlessOutputFiles, AFolderAtTheNameIsNotReplaced) {
    const TemporaryFolder folder;
    const std::string path = folder.file("frame.bmp");
    std::filesystem::create_directory(path);
    EXPECT_FALSE(files::writeBmp(path, testPicture().data()));
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"frame.bmp"});
}

// A new file puts itself only where nothing is: a file, a link (to a file or to nothing) and a
// folder at the name all stay, and no part of the new file is left beside them.
TEST(HeadlessOutputFiles, ANewFileReplacesNothing) {
    enum class Before { Nothing, File, Link, DanglingLink, Folder };
    const std::pair<const char*, Before> cases[] = {
        {"nothing there", Before::Nothing}, {"a file", Before::File},
        {"a link to a file", Before::Link}, {"a link to nothing", Before::DanglingLink},
        {"a folder", Before::Folder},
    };
    const std::vector<uint8_t> picture = testPicture();
    for (const auto& [name, before] : cases) {
        const TemporaryFolder folder;
        const std::string path = folder.file("frame.bmp");
        const std::string other = folder.file("other");
        std::vector<std::string> expected = {"frame.bmp"};
        if (before == Before::File) writeBytes(path, "old");
        if (before == Before::Link) {
            writeBytes(other, "keep");
            expected.push_back("other");
        }
        if (before == Before::Link || before == Before::DanglingLink)
            std::filesystem::create_symlink(other, path);
        if (before == Before::Folder) std::filesystem::create_directory(path);
        errno = 0;
        const bool written = files::writeBmp(path, picture.data(), false);
        EXPECT_EQ(namesIn(folder.path()), expected) << name;
        if (before == Before::Nothing) {
            EXPECT_TRUE(written) << name;
            EXPECT_EQ(readFile(path).size(), 921654u) << name;
            continue;
        }
        EXPECT_FALSE(written) << name;
        EXPECT_EQ(errno, EEXIST) << name;
        if (before == Before::File) {
            EXPECT_EQ(readFile(path), std::vector<uint8_t>({'o', 'l', 'd'})) << name;
        }
        EXPECT_EQ(std::filesystem::is_symlink(path), before == Before::Link || before == Before::DanglingLink)
            << name;
        if (before == Before::Link) {
            EXPECT_EQ(readFile(other), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
        }
    }
}

#ifndef VORTANE_NO_PNG
// The window's F12: a second shot of one frame, and a shot of a frame an earlier run saved, take
// the next free number after the frame's, every taken name left as it was.
TEST(FrameShots, AShotTakesTheFirstFreeNameOfItsFrame) {
    const TemporaryFolder folder;
    const std::vector<uint8_t> picture = testPicture();
    writeBytes(folder.file("vortane-000042.png"), "old");
    std::filesystem::create_symlink(folder.file("nowhere"), folder.file("vortane-000042-2.png"));
    const std::string expected[] = {"vortane-000042-3.png", "vortane-000042-4.png", "vortane-000043.png"};
    const uint32_t frames[] = {42, 42, 43};
    for (int i = 0; i < 3; ++i) {
        std::string path;
        ASSERT_TRUE(saveShot(folder.path().string(), "/", frames[i], picture.data(), ShotFormat::Png, path))
            << i;
        EXPECT_EQ(path, folder.file(expected[i])) << i;
    }
    EXPECT_EQ(readFile(folder.file("vortane-000042.png")), std::vector<uint8_t>({'o', 'l', 'd'}));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("vortane-000042-2.png")));
    EXPECT_EQ(readFile(folder.file(expected[0])), readFile(folder.file(expected[1])));
    ASSERT_TRUE(files::writePng(folder.file("reference.png"), picture.data()));
    EXPECT_EQ(readFile(folder.file(expected[0])), readFile(folder.file("reference.png")));
    std::string path;
    ASSERT_TRUE(saveShot(folder.path().string(), "/", 7, picture.data(), ShotFormat::Bmp, path));
    EXPECT_EQ(path, folder.file("vortane-000007.bmp"));
    EXPECT_EQ(readFile(path).size(), 921654u);
}
#endif

// An appending output is opened at its own name: a link there is refused and left as it was.
TEST(HeadlessOutputFiles, AnOutputFileIsNeverOpenedThroughALink) {
    const TemporaryFolder folder;
    const std::string target = folder.file("target");
    const std::string link = folder.file("trace");
    writeBytes(target, "keep");
    std::filesystem::create_symlink(target, link);
    errno = 0;
    EXPECT_EQ(files::openOutputFile(link), nullptr);
    EXPECT_EQ(errno, ELOOP);
    EXPECT_EQ(readFile(target), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
    // A file at the name is written from its start.
    std::FILE* file = files::openOutputFile(target);
    ASSERT_NE(file, nullptr);
    std::fputs("new", file);
    ASSERT_EQ(std::fclose(file), 0);
    EXPECT_EQ(readFile(target), std::vector<uint8_t>({'n', 'e', 'w'}));
}

}  // namespace
