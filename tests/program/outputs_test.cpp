// What vortane-headless does with its outputs: names that would harm the run are refused before
// it, a link at a whole file's name is replaced, write errors end the run with status 1, and a
// run stopped by a signal leaves every output whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/program/run_headless.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

const std::string Assets = VORTANE_SOURCE_DIR "/assets";
const char* const DataFiles[] = {"0.htm", "1.bmp", "2.bmp", "4.bmp"};

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string lastLine(const std::string& text) {
    if (text.empty() || text.back() != '\n') return "";
    const size_t start = text.rfind('\n', text.size() - 2);
    return text.substr(start == std::string::npos ? 0 : start + 1, text.size() - 1 - (start + 1));
}

// The frames of a video as ffprobe counts its packets, -1 when it cannot read it.
long videoFrames(const std::string& path) {
    const std::string command =
        "ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets -of "
        "csv=p=0 '" +
        path + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    long frames = -1;
    if (std::fscanf(pipe, "%ld", &frames) != 1) frames = -1;
    return pclose(pipe) == 0 ? frames : -1;
}

// Each refused before the run with status 2 and one line, the files it named left as they were.
TEST(HeadlessOutputs, NamesThatWouldHarmTheRunAreRefusedBeforeIt) {
    const TemporaryFolder data("vortane-data");
    for (const char* name : DataFiles) fs::copy_file(Assets + "/" + name, data.file(name));
    const TemporaryFolder work("vortane-outputs");
    const std::string keys = work.file("session.mkv");  // a script may have any name
    writeFile(keys, "230 down D\n");
    const std::string victim = work.file("victim");
    writeFile(victim, "keep");
    const std::string link = work.file("link");
    fs::create_symlink(victim, link);
    const std::string picture = work.file("another name of 1.bmp");
    fs::create_hard_link(data.file("1.bmp"), picture);
    const std::string fresh = work.file("fresh");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"--trace", "0.htm"}, "--trace names the page document 0.htm; write it to another file"},
        {{"--measures", "./2.bmp"}, "--measures names the picture 2.bmp of the data folder"},
        {{"--trace", picture}, "--trace names the picture 1.bmp of the data folder"},
        {{"--keys", keys, "--video", keys}, "--video names the key script of --keys"},
        {{"--keys", keys, "--trace", keys}, "--trace names the key script of --keys"},
        {{"--trace", fresh, "--record", work.path().string() + "/./fresh"},
         "--trace and --record name the same file"},
        {{"--trace", link}, "cannot write the trace " + link + ": it is a symbolic link"},
        {{"--measures", link}, "cannot write the measures " + link + ": it is a symbolic link"},
        {{"--record", link}, "cannot make the recording " + link + ": it is a symbolic link"},
        {{"--record", "/dev/full"}, "cannot write the recording /dev/full: No space left on device"},
        {{"--video", work.file("run.avi")}, "--video: " + work.file("run.avi") + ": use a .mkv or .mp4 name"},
        {{"--video", work.file("run")}, "use a .mkv or .mp4 name"},
    };
    std::vector<std::string> before;
    for (const char* name : DataFiles) before.push_back(readFile(data.file(name)));
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"-C", data.path().string(), "--frames", "5"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const HeadlessRun run = runHeadlessRaw(arguments);
        EXPECT_EQ(run.status, 2) << c.message << ": " << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    }
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(readFile(data.file(DataFiles[i])), before[i]) << DataFiles[i];
    EXPECT_EQ(readFile(keys), "230 down D\n");
    EXPECT_EQ(readFile(victim), "keep");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(namesIn(data.path()), std::vector<std::string>({"0.htm", "1.bmp", "2.bmp", "4.bmp"}));
}

// A write error is said at once with the file and its reason, and the run ends with status 1.
TEST(HeadlessOutputs, AWriteErrorIsSaidAndFailsTheRun) {
    if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no full device here";
    struct Case {
        const char* option;
        const char* what;
    };
    const Case cases[] = {
        {"--trace", "the trace"},
        {"--measures", "the measures"},
    };
    for (const Case& c : cases) {
        const HeadlessRun run = runHeadlessRaw(
            {"-C", Assets, "--keys", VORTANE_SOURCE_DIR "/tests/scripts/figure.keys", c.option, "/dev/full"});
        EXPECT_EQ(run.status, 1) << c.option;
        EXPECT_EQ(run.errors, "vortane-headless: cannot write " + std::string(c.what) +
                                  " /dev/full: No space left on device\n");
    }
}

// The frame files and the video are made beside their names and moved there: a link at the name
// is replaced, what it points to left as it was, and no other file is left behind.
TEST(HeadlessOutputs, WholeFilesReplaceALinkAtTheirName) {
    const TemporaryFolder work("vortane-outputs");
    const std::string victim = work.file("victim");
    writeFile(victim, "keep");
    const std::string out = work.file("frames");
    fs::create_directory(out);
    for (const char* name : {"000003.bmp", "000003.png"}) fs::create_symlink(victim, out + "/" + name);
    const std::string video = work.file("run.mkv");
    fs::create_symlink(victim, video);
    const HeadlessRun run =
        runHeadlessRaw({"-C", Assets, "--frames", "3", "--dump", "3", "--out", out, "--video", video});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(readFile(victim), "keep");
    EXPECT_EQ(namesIn(out), std::vector<std::string>({"000003.bmp", "000003.png"}));
    EXPECT_EQ(namesIn(work.path()), std::vector<std::string>({"frames", "run.mkv", "victim"}));
    for (const std::string& file : {out + "/000003.bmp", out + "/000003.png", video})
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file))) << file;
    EXPECT_EQ(fs::file_size(out + "/000003.bmp"), 921654u);
    EXPECT_EQ(videoFrames(video), 3);
}

// An ffmpeg that takes no frames: the run stops after the first, with status 1, and keeps no
// part of the video.
TEST(HeadlessOutputs, AVideoFfmpegGaveUpOnStopsTheRunAndIsNotKept) {
    const TemporaryFolder tools("vortane-fake-ffmpeg");
    const std::string fake = tools.file("ffmpeg");
    writeFile(fake, "#!/bin/sh\nfor a; do last=$a; done\necho partial > \"${last#file:}\"\nexit 1\n");
    fs::permissions(fake, fs::perms::owner_all);
    const TemporaryFolder work("vortane-outputs");
    const std::string video = work.file("run.mp4");
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (tools.path().string() + ":" + path).c_str(), 1);
    const HeadlessRun run = runHeadless("", {"--frames", "1000", "--video", video});
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.lastFrame(), 1u);
    EXPECT_NE(run.errors.find("ffmpeg stopped taking frames for " + video + "; the video is not kept"),
              std::string::npos)
        << run.errors;
    EXPECT_TRUE(namesIn(work.path()).empty());
}

// SIGINT and SIGTERM end the run after the frame being drawn: the trace ends in a whole line of
// that frame, the recording is closed with it and the video holds every frame up to it.
TEST(HeadlessOutputs, ASignalStopsTheRunWithEveryOutputWhole) {
    struct Case {
        int signal;
        const char* name;
        int status;
    };
    const Case cases[] = {{SIGTERM, "SIGTERM", 143}, {SIGINT, "SIGINT", 130}};
    for (const Case& c : cases) {
        const TemporaryFolder work("vortane-signal");
        const std::string keys = work.file("index.keys"), trace = work.file("run.trace"),
                          record = work.file("run.keys"), video = work.file("run.mkv");
        // On the index page (from frame 183) each frame waits 15 ms in real time: a run far longer
        // than the test.
        writeFile(keys, "150 down Esc\n151 up Esc\n");
        const int pid = startProgram(VORTANE_HEADLESS,
                                     {"-C", Assets, "--keys", keys, "--real-time", "--frames", "100000",
                                      "--trace", trace, "--record", record, "--video", video},
                                     work.file("errors"), work.file("output"));
        ASSERT_GT(pid, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::strtoul(lastLine(readFile(trace)).c_str(), nullptr, 10) < 190 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        kill(pid, c.signal);
        const int status = waitProgram(pid);
        EXPECT_EQ(status, c.status) << c.name;
        const std::string shown = lastLine(readFile(trace));
        const uint32_t frame = uint32_t(std::strtoul(shown.c_str(), nullptr, 10));
        EXPECT_GE(frame, 190u) << c.name;
        EXPECT_EQ(shown, std::to_string(frame) + " 1") << c.name << ": the trace's last line";
        EXPECT_EQ(readFile(work.file("errors")), "vortane-headless: stopped by " + std::string(c.name) +
                                                     " after frame " + std::to_string(frame) + "\n");
        EXPECT_EQ(lastLine(readFile(record)), "# the show ended after frame " + std::to_string(frame))
            << c.name;
        EXPECT_EQ(videoFrames(video), long(frame)) << c.name;
        EXPECT_EQ(namesIn(work.path()), std::vector<std::string>({"errors", "index.keys", "output",
                                                                  "run.keys", "run.mkv", "run.trace"}));
    }
}

}  // namespace
