// Recordings that prove themselves: vortane-headless --record writes the events it played with a
// checkpoint every 60 frames and at the last, and --keys checks every checkpoint it reaches.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/program/run_headless.h"

namespace {

std::string sourceFile(const std::string& relative) {
    return std::string(VORTANE_SOURCE_DIR) + "/" + relative;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The tour recorded once for every test here: its events played from the script, and checkpoints.
const std::string& tourRecording() {
    static const std::string text = [] {
        const std::string path = temporaryPath("tour-recorded.keys");
        const HeadlessRun run = runHeadlessRaw(
            {"-C", sourceFile("assets"), "--keys", sourceFile("tests/scripts/tour.keys"), "--record", path});
        EXPECT_EQ(run.status, 0) << run.errors;
        return readFile(path);
    }();
    return text;
}

TEST(Recording, TheHeadlessRecordingHasACheckpointEverySixtyFramesAndAtTheEnd) {
    std::vector<uint32_t> checked;
    for (const std::string& line : linesOf(tourRecording())) {
        std::istringstream fields(line);
        uint32_t frame = 0;
        std::string action;
        if (fields >> frame >> action && action == "check") checked.push_back(frame);
    }
    // The tour ends with the dissolve after frame 1848.
    std::vector<uint32_t> expected;
    for (uint32_t frame = 60; frame <= 1848; frame += 60) expected.push_back(frame);
    expected.push_back(1848);
    EXPECT_EQ(checked, expected);
    EXPECT_NE(tourRecording().find("# the show ended after frame 1848"), std::string::npos);
}

TEST(Recording, ARecordingReplaysWithEveryCheckpointHeld) {
    const HeadlessRun run = runHeadless(tourRecording(), {});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.lastFrame(), 1848u);
    EXPECT_EQ(run.errors, "");
}

TEST(Recording, ARandomKeyRunRecordsWhatItPlayedAndReplaysIt) {
    const std::string path = temporaryPath("random.keys");
    const HeadlessRun recorded = runHeadlessRaw(
        {"-C", sourceFile("assets"), "--random-keys", "11", "--frames", "700", "--record", path});
    ASSERT_EQ(recorded.status, 0) << recorded.errors;
    const std::string text = readFile(path);
    EXPECT_NE(text.find(" down "), std::string::npos) << "no key event recorded";
    EXPECT_NE(text.find("\n700 check "), std::string::npos) << "no checkpoint at the last frame";
    // The replay checks every checkpoint itself: status 0 says each of its frames came out the same.
    const HeadlessRun replayed = runHeadless(text, {"--frames", "700"});
    EXPECT_EQ(replayed.status, 0) << replayed.errors;
    EXPECT_EQ(replayed.lastFrame(), 700u);
}

// A recording changed in one place: the frame the replay must stop at with status 3.
TEST(Recording, AChangedRecordingStopsAtTheFirstFrameThatDiffers) {
    struct Case {
        const char* name;
        std::vector<std::string> (*change)(std::vector<std::string>);
        uint32_t stopsAt;
    };
    const Case cases[] = {
        {"a checkpoint's digest changed",
         [](std::vector<std::string> lines) {
             for (std::string& line : lines)
                 if (line.rfind("600 check ", 0) == 0) line[10] = line[10] == '0' ? '1' : '0';
             return lines;
         },
         600},
        {"the first D one frame later",
         [](std::vector<std::string> lines) {
             for (std::string& line : lines)
                 if (line == "230 down D") return line = "231 down D", lines;
             return lines;
         },
         240},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = c.change(linesOf(tourRecording()));
        ASSERT_NE(joined(lines), tourRecording()) << c.name << ": the change found nothing to change";
        const HeadlessRun run = runHeadless(joined(lines), {});
        EXPECT_EQ(run.status, 3) << c.name << ": " << run.errors;
        EXPECT_EQ(run.lastFrame(), c.stopsAt) << c.name;
        EXPECT_NE(run.errors.find("frame " + std::to_string(c.stopsAt) + " differs from the recording"),
                  std::string::npos)
            << c.name << ": " << run.errors;
    }
}

TEST(Recording, ARecordingOverItsOwnKeyScriptIsRefused) {
    const std::string path = temporaryPath("self.keys");
    writeFile(path, "230 down D\n");
    const HeadlessRun run = runHeadlessRaw({"-C", sourceFile("assets"), "--keys", path, "--record", path});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("--record names the key script"), std::string::npos) << run.errors;
    EXPECT_EQ(readFile(path), "230 down D\n");
}

}  // namespace
