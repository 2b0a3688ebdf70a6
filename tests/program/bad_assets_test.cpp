// The presentation runs its whole tour whatever the page document and the pictures hold: missing,
// empty, truncated, oversized or random files change what is shown, never where the keys lead.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>

#include "run_headless.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct AssetCase {
    const char* what;
    const char* file;                      // the asset to replace
    std::function<std::string()> content;  // its new content; nullptr to remove it
    const char* said = "";                 // the line the run writes about it, "" for none
};

// A folder where the file should be: it opens, but nothing can be read from it, even as root.
const std::string FolderInstead = "(a folder)";
// A link to itself where the file should be: no one can open it.
const std::string LoopInstead = "(a loop of links)";

// The standard fixes the output of mt19937 for a given seed, so the same size and seed give the
// same bytes in each run and a failing case can be repeated. The cast keeps the low 8 bits of each
// number.
std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = char(random());
    return bytes;
}

std::string original(const char* file) { return readFile(std::string(VORTANE_SOURCE_DIR "/assets/") + file); }

// Takes the page from the second field of each golden line: for a line that begins "183 1", stoi
// starts after the first space and gives 1. Entry 0 is a filler that makes the index equal the
// frame number. The tests compare whole vectors, so run.page has to start with the same -1.
std::vector<int> tourPages() {
    std::vector<int> pages{-1};
    std::istringstream golden(readFile(VORTANE_SOURCE_DIR "/tests/golden/tour.trace"));
    std::string line;
    while (std::getline(golden, line)) pages.push_back(std::stoi(line.substr(line.find(' ') + 1)));
    return pages;
}

TEST(BadAssets, TheTourRunsToItsEndWhateverTheFilesHold) {
    const AssetCase cases[] = {
        {"document missing", "0.htm", nullptr},
        {"document empty", "0.htm", [] { return std::string(); }},
        {"document without separators", "0.htm",
         [] { return std::string("just some words <br> and more <b> words"); }},
        {"document with a 10 kB token", "0.htm",
         [] { return "</p><p> " + std::string(10240, 'k') + " </p><p>"; }},
        {"document with a 2,000-byte word on every page", "0.htm",
         [] {
             std::string d;
             for (int i = 0; i < 12; ++i) d += "</p><p> " + std::string(2000, char('a' + i)) + " ";
             return d;
         }},
        {"document of random bytes", "0.htm", [] { return randomBytes(20000, 1); }},
        {"document truncated", "0.htm", [] { return original("0.htm").substr(0, 700); }},
        {"title picture missing", "1.bmp", nullptr},
        {"title picture of 10 bytes", "1.bmp", [] { return std::string("BM12345678"); },
         "vortane-headless: 1.bmp is shorter than a BMP header: the page shows no picture"},
        {"text picture truncated", "2.bmp", [] { return original("2.bmp").substr(0, 400000); },
         "vortane-headless: 2.bmp is shorter than its pixels"},
        {"text picture oversized", "2.bmp", [] { return original("2.bmp") + randomBytes(100000, 2); }},
        {"closing picture of random bytes", "4.bmp", [] { return randomBytes(921654, 3); },
         "vortane-headless: 4.bmp is not a BMP file"},
        {"text picture unreadable", "2.bmp", [] { return FolderInstead; },
         "vortane-headless: 2.bmp is not a plain file"},
        {"text picture of 32 bits a pixel", "2.bmp",
         [] {
             std::string b = original("2.bmp");
             b[28] = 32;
             return b;
         },
         "vortane-headless: 2.bmp is not a 24-bit picture"},
        {"document unreadable", "0.htm", [] { return FolderInstead; },
         "vortane-headless: 0.htm is not a plain file; the pages stay empty"},
        {"document a loop of links", "0.htm", [] { return LoopInstead; },
         "vortane-headless: 0.htm cannot be read (Too many levels of symbolic links); the pages stay empty"},
        {"closing picture a loop of links", "4.bmp", [] { return LoopInstead; },
         "vortane-headless: 4.bmp cannot be read: the page shows no picture"},
        {"document over 1 MB", "0.htm", [] { return std::string((1 << 20) + 1, 'w'); },
         "vortane-headless: 0.htm is larger than 1 MB; the pages stay empty"},
    };
    const std::vector<int> expected = tourPages();
    const std::string script = readFile(VORTANE_SOURCE_DIR "/tests/scripts/tour.keys");
    for (const AssetCase& c : cases) {
        const fs::path folder = temporaryPath("assets");
        fs::copy(VORTANE_SOURCE_DIR "/assets", folder);
        fs::remove(folder / c.file);
        if (c.content) {
            const std::string content = c.content();
            if (content == FolderInstead)
                fs::create_directory(folder / c.file);
            else if (content == LoopInstead)
                fs::create_symlink(c.file, folder / c.file);
            else
                writeFile((folder / c.file).string(), content);
        }
        const HeadlessRun run = runHeadlessIn(folder.string(), script, {});
        EXPECT_EQ(run.status, 0) << c.what << "\n" << run.errors;
        EXPECT_EQ(run.page, expected) << c.what;
        if (*c.said == 0) {
            EXPECT_EQ(run.errors, "") << c.what;
        } else {
            // Once a show, however often the page is entered.
            const size_t at = run.errors.find(c.said);
            EXPECT_NE(at, std::string::npos) << c.what << ": " << run.errors;
            EXPECT_EQ(run.errors.find(c.said, at + 1), std::string::npos) << c.what << ": said twice";
        }
        fs::remove_all(folder);
    }
}

// A picture stored top-down (a negative height, its first row the top one) is drawn as the same
// picture stored bottom-up.
TEST(BadAssets, ATopDownPictureIsDrawnUpright) {
    const std::string script = readFile(VORTANE_SOURCE_DIR "/tests/scripts/tour.keys");
    const fs::path folder = temporaryPath("assets");
    fs::copy(VORTANE_SOURCE_DIR "/assets", folder);
    const std::string bottomUp = original("2.bmp");
    std::string topDown = bottomUp.substr(0, 54);
    const int32_t height = -480;
    for (int i = 0; i < 4; ++i) topDown[22 + i] = char(uint32_t(height) >> (8 * i));
    for (int row = 479; row >= 0; --row) topDown += bottomUp.substr(54 + size_t(row) * 1920, 1920);
    writeFile((folder / "2.bmp").string(), topDown);
    // The last frame of every page the tour shows, hashed.
    const std::vector<int> pages = tourPages();
    std::string lastFrames;
    for (size_t n = 1; n < pages.size(); ++n)
        if (n + 1 == pages.size() || pages[n + 1] != pages[n]) {
            if (!lastFrames.empty()) lastFrames += ',';
            lastFrames += std::to_string(n);
        }
    const HeadlessRun upright =
        runHeadlessIn(VORTANE_SOURCE_DIR "/assets", script, {"--hash-frames", lastFrames});
    const HeadlessRun flipped = runHeadlessIn(folder.string(), script, {"--hash-frames", lastFrames});
    ASSERT_FALSE(upright.hash.empty());
    EXPECT_EQ(flipped.status, 0) << flipped.errors;
    EXPECT_EQ(flipped.errors, "");
    EXPECT_EQ(flipped.hash, upright.hash);
    fs::remove_all(folder);
}

// The path of `program` in a folder of PATH; empty if none holds it.
std::string onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/" + program;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// Root reads every file, so as root the program runs as the user nobody (uid and gid 65534, no
// other groups) through setpriv: a copy of it, in a folder of the test's own that nobody may enter
// and write the trace in, beside assets it may read but for the picture.
TEST(BadAssets, AnUnreadablePictureIsAMissingOne) {
    const TemporaryFolder work("vortane-unreadable");
    const fs::path folder = work.path() / "assets";
    fs::copy(VORTANE_SOURCE_DIR "/assets", folder);
    const std::string script = readFile(VORTANE_SOURCE_DIR "/tests/scripts/tour.keys");
    std::vector<std::string> command = {VORTANE_HEADLESS};
    if (geteuid() == 0) {
        const std::string setpriv = onPath("setpriv");
        if (setpriv.empty())
            GTEST_SKIP() << "root reads every file, and no setpriv on PATH runs the program as nobody";
        const fs::path program = work.path() / "vortane-headless";
        fs::copy_file(VORTANE_HEADLESS, program);
        const fs::perms readable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec;
        fs::permissions(program, readable);
        fs::permissions(folder, readable);
        for (const fs::directory_entry& file : fs::directory_iterator(folder))
            fs::permissions(file.path(), fs::perms::others_read, fs::perm_options::add);
        ASSERT_EQ(chown(work.path().c_str(), 65534, 65534), 0) << std::strerror(errno);
        command = {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups", program.string()};
        std::vector<std::string> probe(command.begin() + 1, command.end());
        probe.push_back("--version");
        const HeadlessRun version = runProgramRaw(setpriv, probe);
        if (version.status != 0)
            GTEST_SKIP() << "root reads every file, and setpriv cannot run the program as nobody here: "
                         << version.errors;
    }
    // The last frame of every page the tour shows, hashed: the pictures behind them all.
    const std::vector<int> pages = tourPages();
    std::string lastFrames;
    for (size_t n = 1; n < pages.size(); ++n)
        if (n + 1 == pages.size() || pages[n + 1] != pages[n]) {
            if (!lastFrames.empty()) lastFrames += ',';
            lastFrames += std::to_string(n);
        }
    const std::vector<std::string> hashes = {"--hash-frames", lastFrames};
    fs::permissions(folder / "2.bmp", fs::perms::none);
    const HeadlessRun unreadable =
        runCommandIn(command, work.path().string(), folder.string(), script, hashes);
    EXPECT_EQ(unreadable.status, 0) << unreadable.errors;
    EXPECT_EQ(unreadable.page, pages);
    fs::remove(folder / "2.bmp");
    const HeadlessRun missing = runHeadlessIn(folder.string(), script, hashes);
    ASSERT_NE(runHeadless(script, hashes).hash, missing.hash) << "the tour shows nothing of the picture";
    EXPECT_EQ(unreadable.hash, missing.hash) << "the frames are not those drawn without the picture";
}

}  // namespace
