// vortane-headless --random-keys: its options, runs that repeat frame for frame for a seed, on any
// number of threads, and the Esc on the index page that ends a run unless --no-final-esc.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "run_headless.h"

namespace {

const std::string Assets = VORTANE_SOURCE_DIR "/assets";

struct Trace {
    int status;
    std::string errors;
    std::vector<std::string> lines;  // "N page [hash]", lines[0] is frame 1
};

Trace randomRun(const std::vector<std::string>& arguments) {
    const std::string trace = temporaryPath("random.trace");
    std::vector<std::string> args = {"-C", Assets, "--trace", trace};
    args.insert(args.end(), arguments.begin(), arguments.end());
    const HeadlessRun run = runHeadlessRaw(args);
    Trace t{run.status, run.errors, {}};
    std::istringstream in(readFile(trace));
    for (std::string line; std::getline(in, line);) t.lines.push_back(line);
    return t;
}

int pageOf(const std::string& line) {
    std::istringstream fields(line);
    int frame = 0, page = -1;
    fields >> frame >> page;
    return page;
}

TEST(RandomKeysRun, BadInvocationsStopBeforeTheRunWithStatusTwo) {
    const std::string script = temporaryPath("some.keys");
    writeFile(script, "10 down D\n");
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--random-keys"}, "--random-keys needs a value"},
        {{"--random-keys", "seven"}, "--random-keys needs a whole number, got \"seven\""},
        {{"--random-keys", "-1"}, "--random-keys needs a whole number"},
        {{"--random-keys", "18446744073709551616"}, "--random-keys needs a whole number"},  // 2^64
        {{"--random-keys", ""}, "--random-keys needs a whole number"},
        {{"--random-keys", "3", "--keys", script}, "--random-keys and --keys exclude each other"},
        {{"--no-final-esc"}, "--no-final-esc needs --random-keys"},
        {{"--random-keys", "3", "--no-final-esc=1"}, "--no-final-esc takes no value"},
    };
    for (const auto& c : cases) {
        const HeadlessRun run = runHeadlessRaw(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments[0];
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    }
}

TEST(RandomKeysRun, ASeedNamesOneRunFrameForFrame) {
    // The page of every frame, and the picture of every 25th (hashing all of them is slow).
    std::string every25th = "25";
    for (int frame = 50; frame <= 1500; frame += 25) every25th.append(",").append(std::to_string(frame));
    const std::vector<std::string> args = {"--no-final-esc", "--frames", "1500", "--hash-frames", every25th};
    auto withSeed = [&](const char* seed) {
        std::vector<std::string> a = {"--random-keys", seed};
        a.insert(a.end(), args.begin(), args.end());
        return randomRun(a);
    };
    const Trace first = withSeed("18446744073709551615");
    ASSERT_EQ(first.status, 0) << first.errors;
    ASSERT_EQ(first.lines.size(), 1500u);
    const Trace again = withSeed("18446744073709551615");
    EXPECT_EQ(again.lines, first.lines);
    const Trace other = withSeed("5");
    ASSERT_EQ(other.lines.size(), 1500u);
    EXPECT_NE(other.lines, first.lines);
}

// Seed 7 flies the landscape from frame 314 on (after its warm-up), over the island and in the stereo
// pair: every third frame pinned, both column parities among them.
TEST(RandomKeysRun, EveryNumberOfThreadsDrawsTheSameFrames) {
    std::string pinned = "314";
    for (int frame = 317; frame <= 1400; frame += 3) pinned.append(",").append(std::to_string(frame));
    auto onThreads = [&](int threads) {
        return randomRun({"--random-keys", "7", "--no-final-esc", "--frames", "1400", "--hash-frames", pinned,
                          "--threads", std::to_string(threads)});
    };
    const Trace one = onThreads(1);
    ASSERT_EQ(one.status, 0) << one.errors;
    ASSERT_EQ(one.lines.size(), 1400u);
    for (int frame = 314; frame <= 1400; ++frame) ASSERT_EQ(pageOf(one.lines[frame - 1]), 5) << frame;
    for (int threads : {2, 3, 4, 7}) {
        const Trace many = onThreads(threads);
        ASSERT_EQ(many.status, 0) << many.errors;
        EXPECT_EQ(many.lines, one.lines) << threads << " threads";
    }
}

// Seed 24 comes to Esc on the index page at frame 2115: the dissolve's 48 frames, then the end.
TEST(RandomKeysRun, TheFinalEscEndsTheRunUnlessItIsLeftOut) {
    const Trace ended = randomRun({"--random-keys", "24", "--frames", "3000"});
    ASSERT_EQ(ended.status, 0) << ended.errors;
    ASSERT_EQ(ended.lines.size(), 2163u);
    for (size_t i = ended.lines.size() - 48; i < ended.lines.size(); ++i)
        EXPECT_EQ(pageOf(ended.lines[i]), 1) << i;

    const Trace kept = randomRun({"--random-keys", "24", "--no-final-esc", "--frames", "3000"});
    ASSERT_EQ(kept.status, 0) << kept.errors;
    EXPECT_EQ(kept.lines.size(), 3000u);
}

}  // namespace
