// vortane-headless's own options: bad invocations, frame dumps and the lossless video.
#include <gtest/gtest.h>

#include <filesystem>

#include "run_headless.h"
#include "shell/headless/sha256.h"

namespace {

const std::string Assets = VORTANE_SOURCE_DIR "/assets";

TEST(HeadlessOptions, BadOptionsAndScriptsStopBeforeTheRunWithStatusTwo) {
    const std::string script = temporaryPath("bad.keys");
    writeFile(script, "10 down D\n# fine so far\n\n20 down Enter\n");
    const std::string order = temporaryPath("order.keys");
    writeFile(order, "30 up D\n10 down D\n0 down D\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;  // a part of the one line on standard error
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames needs a positive whole number"},
        {{"--frames", "-5"}, "--frames needs a positive whole number"},
        {{"--frames", "12x"}, "--frames needs a positive whole number"},
        {{"--hash"}, "--hash needs --trace"},
        {{"--dump", "1,2"}, "--dump and --out go together"},
        {{"--dump", "5-2", "--out", temporaryPath("d")}, "--dump: bad frame list item \"5-2\""},
        {{"--keys", script}, script + ":4: unknown key name \"Enter\""},
        {{"--keys", order}, order + ":3: frame number must be a positive whole number"},
        {{"--keys", temporaryPath("missing.keys")}, ":0: cannot open the key script"},
        {{"-C", temporaryPath("no-such-folder")}, "cannot work in"},
        {{"--real-time=yes"}, "--real-time takes no value"},
    };
    for (const Case& c : cases) {
        const HeadlessRun run = runHeadlessRaw(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments[0];
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    }
}

TEST(HeadlessOptions, StopsAfterTheChosenFrame) {
    const HeadlessRun run = runHeadless("", {"--frames", "37"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.lastFrame(), 37u);
}

TEST(HeadlessOptions, DumpsExactlyTheChosenFramesAsTheyAre) {
    const std::string out = temporaryPath("dump");
    const HeadlessRun run =
        runHeadless("150 down Esc\n", {"--frames", "190", "--dump", "1,160-161,190", "--out", out}, true);
    ASSERT_EQ(run.status, 0) << run.errors;
    for (uint32_t frame = 1; frame <= 190; ++frame) {
        char name[16];
        std::snprintf(name, sizeof name, "%06u", unsigned(frame));
        const bool chosen = frame == 1 || frame == 160 || frame == 161 || frame == 190;
        const std::string bmp = out + "/" + name + ".bmp";
        ASSERT_EQ(std::filesystem::exists(bmp), chosen) << bmp;
        ASSERT_EQ(std::filesystem::exists(out + "/" + name + ".png"), chosen) << name;
        if (!chosen) continue;
        const std::string bytes = readFile(bmp);
        ASSERT_EQ(bytes.size(), 54u + 921600u);
        EXPECT_EQ(bytes.substr(0, 2), "BM");
        // The dump's picture bytes are the frame the trace hashed.
        EXPECT_EQ(headless::sha256Hex(reinterpret_cast<const uint8_t*>(bytes.data()) + 54, 921600),
                  run.hash[frame])
            << name;
    }
}

TEST(HeadlessOptions, TheDefaultVideoIsLosslessFrameForFrame) {
    const std::string out = temporaryPath("video");
    const std::string video = temporaryPath("run.mkv");
    const uint32_t frames = 40;
    const HeadlessRun run = runHeadless("", {"--frames", std::to_string(frames), "--video", video, "--dump",
                                             "1-" + std::to_string(frames), "--out", out});
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string raw = temporaryPath("decoded.bgr");
    const std::string decode = "ffmpeg -nostdin -loglevel error -y -i '" + video +
                               "' -f rawvideo -pix_fmt bgr24 -vf vflip '" + raw + "'";
    ASSERT_EQ(std::system(decode.c_str()), 0);
    const std::string decoded = readFile(raw);
    ASSERT_EQ(decoded.size(), size_t(frames) * 921600);
    for (uint32_t frame = 1; frame <= frames; ++frame) {
        char name[16];
        std::snprintf(name, sizeof name, "%06u", unsigned(frame));
        const std::string bmp = readFile(out + "/" + name + ".bmp");
        ASSERT_EQ(bmp.size(), 54u + 921600u);
        EXPECT_TRUE(decoded.compare(size_t(frame - 1) * 921600, 921600, bmp, 54, 921600) == 0)
            << "frame " << frame;
    }
}

}  // namespace
