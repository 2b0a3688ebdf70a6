// The presentation runs its whole tour whatever the page document and the pictures hold: missing,
// empty, truncated, oversized or random files change what is shown, never where the keys lead.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <sstream>

#include "run_headless.h"

namespace {

namespace fs = std::filesystem;

// The content is a function, so a case's bytes are built only when its turn comes. A nullptr makes
// an empty std::function, which tests as false in the loop and leaves the file removed.
struct AssetCase {
    const char* what;
    const char* file;                      // the asset to replace
    std::function<std::string()> content;  // its new content; nullptr to remove it
};

// A folder where the file should be: it opens, but nothing can be read from it, even as root.
const std::string FolderInstead = "(a folder)";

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
        {"title picture of 10 bytes", "1.bmp", [] { return std::string("BM12345678"); }},
        {"text picture truncated", "2.bmp", [] { return original("2.bmp").substr(0, 400000); }},
        {"text picture oversized", "2.bmp", [] { return original("2.bmp") + randomBytes(100000, 2); }},
        {"closing picture of random bytes", "4.bmp", [] { return randomBytes(921654, 3); }},
        {"text picture unreadable", "2.bmp", [] { return FolderInstead; }},
        {"document unreadable", "0.htm", [] { return FolderInstead; }},
    };
    const std::vector<int> expected = tourPages();
    const std::string script = readFile(VORTANE_SOURCE_DIR "/tests/scripts/tour.keys");
    for (const AssetCase& c : cases) {
        const fs::path folder = temporaryPath("assets");
        fs::copy(VORTANE_SOURCE_DIR "/assets", folder);
        // The old file has to go before either replacement: create_directory fails where a regular
        // file already has the name, and a case without content needs nothing more than this
        // removal.
        fs::remove(folder / c.file);
        if (c.content) {
            const std::string content = c.content();
            // The marker is recognized by its text and is itself never written as a file's
            // content.
            if (content == FolderInstead)
                fs::create_directory(folder / c.file);
            else
                writeFile((folder / c.file).string(), content);
        }
        const HeadlessRun run = runHeadlessIn(folder.string(), script, {});
        EXPECT_EQ(run.status, 0) << c.what << "\n" << run.errors;
        // Comparing whole vectors checks the number of frames as well as each page, so a page
        // change that comes one frame late fails too.
        EXPECT_EQ(run.page, expected) << c.what;
        // The next case needs undamaged assets, and fs::copy without an overwrite option reports
        // an error for a file that already exists.
        fs::remove_all(folder);
    }
}

TEST(BadAssets, AnUnreadablePictureIsAMissingOne) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const fs::path folder = temporaryPath("assets");
    fs::copy(VORTANE_SOURCE_DIR "/assets", folder);
    fs::permissions(folder / "2.bmp", fs::perms::none);
    const HeadlessRun run =
        runHeadlessIn(folder.string(), readFile(VORTANE_SOURCE_DIR "/tests/scripts/tour.keys"), {});
    EXPECT_EQ(run.status, 0) << run.errors;
    // Only the pages are compared, not the pictures: the tour must lead through the same frames
    // without the picture's content.
    EXPECT_EQ(run.page, tourPages());
    fs::permissions(folder / "2.bmp", fs::perms::owner_all);
    fs::remove_all(folder);
}

}  // namespace
