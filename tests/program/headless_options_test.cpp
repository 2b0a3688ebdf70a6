// vortane-headless's own options: bad invocations, frame dumps and the lossless video.
#include <gtest/gtest.h>

#include <filesystem>

#include "run_headless.h"
#include "shell/files/sha256.h"

namespace {

const std::string Assets = VORTANE_SOURCE_DIR "/assets";

// Each invocation with its exit status and a part of the one line it writes: on standard output
// when it succeeds, on standard error when it fails. Status 2 stops before the run, status 1 after.
TEST(HeadlessOptions, InvocationsEndWithTheirStatusAndOneLine) {
    const std::string script = temporaryPath("bad.keys");
    writeFile(script, "10 down D\n# fine so far\n\n20 down Enter\n");
    const std::string order = temporaryPath("order.keys");
    writeFile(order, "30 up D\n10 down D\n0 down D\n");
    // This path is never written, so opening it has to fail.
    const std::string missing = temporaryPath("missing.keys");
    // Esc to the index page, Esc there: the presentation ends after frame 248.
    const std::string ending = temporaryPath("ending.keys");
    // The first Esc starts the title page's exit in frames 151 to 182, and the index page shows
    // from 183. The second Esc, at 200, starts the 48-frame dissolve, which gives the last frame
    // 200 + 48 = 248.
    writeFile(ending, "150 down Esc\n200 down Esc\n");
    // The dumping cases share this folder, so the checks after the loop see what all of them left
    // behind.
    const std::string out = temporaryPath("d");
    // The message is looked for as a substring, so a case can pin just the part that matters. The
    // arguments must not be empty, because the loop names a failing case by its first one.
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    // The limits are tried from both sides: --threads rejects 0 and 33 around its range of 1 to
    // 32. Where a list lies partly beyond the end, the message keeps only that part: "9-12,20"
    // with a stop at frame 10 is reported as "11-12,20".
    const Case cases[] = {
        {{"--version"}, 0, "vortane-headless " VORTANE_VERSION "\n"},
        {{"--bogus"}, 2, "unknown option \"--bogus\""},
        {{"--frames"}, 2, "--frames needs a value"},
        {{"--frames", "0"}, 2, "--frames needs a positive whole number"},
        {{"--frames", "-5"}, 2, "--frames needs a positive whole number"},
        {{"--frames", "12x"}, 2, "--frames needs a positive whole number"},
        {{"--frames", ""}, 2, "--frames needs a value, got an empty one"},
        {{"--trace="}, 2, "--trace needs a value, got an empty one"},
        {{"--hash"}, 2, "--hash needs --trace"},
        {{"--dump", "1,2"}, 2, "--dump and --out go together"},
        {{"--dump", "", "--out", out}, 2, "--dump: the frame list is empty"},
        {{"--trace", "-", "--hash-frames="}, 2, "--hash-frames: the frame list is empty"},
        {{"--dump", "5-2", "--out", out}, 2, "--dump: bad frame list item \"5-2\""},
        {{"--dump", "10,50", "--frames", "10", "--out", out},
         2,
         "--dump: frame 50 comes after frame 10, where --frames stops the run"},
        {{"--trace", "-", "--hash-frames", "9-12,20", "--frames", "10"},
         2,
         "--hash-frames: frames 11-12,20 come after frame 10, where --frames stops the run"},
        {{"--random-keys", "1", "--dump", "100001", "--out", out},
         2,
         "--dump: frame 100001 comes after frame 100000, where --random-keys stops the run"},
        {{"-C", Assets, "--keys", ending, "--dump", "240-260,300", "--out", out},
         1,
         "--dump: frames 249-260,300 were never drawn (the presentation ended after frame 248)"},
        {{"-C", Assets, "--keys", ending, "--trace", "-", "--hash-frames", "248-249"},
         1,
         "--hash-frames: frame 249 was never drawn (the presentation ended after frame 248)"},
        {{"--keys", script}, 2, script + ":4: unknown key name \"Enter\""},
        {{"--keys", order}, 2, order + ":3: frame number must be a positive whole number"},
        {{"--keys", missing}, 2, "cannot open the key script " + missing + ": No such file or directory"},
        // A relative name after -C is named with the folder it was taken in.
        {{"-C", Assets, "--keys", "no/such.keys"},
         2,
         "cannot open the key script no/such.keys (in " + Assets + "/): No such file or directory"},
        {{"-C", Assets + "/", "--trace", "no/such.trace"},
         2,
         "cannot write the trace no/such.trace (in " + Assets + "/): No such file or directory"},
        {{"-C", temporaryPath("no-such-folder")}, 2, "cannot work in"},
        {{"--real-time=yes"}, 2, "--real-time takes no value"},
        {{"--threads"}, 2, "--threads needs a value"},
        {{"--threads", "0"}, 2, "--threads needs a whole number from 1 to 32, got \"0\""},
        {{"--threads=33"}, 2, "--threads needs a whole number from 1 to 32, got \"33\""},
        {{"--threads", "2.5"}, 2, "--threads needs a whole number from 1 to 32, got \"2.5\""},
        {{"--threads", ""}, 2, "--threads needs a whole number from 1 to 32, got \"\""},
        {{"--threads", "-4"}, 2, "--threads needs a whole number from 1 to 32, got \"-4\""},
    };
    for (const Case& c : cases) {
        const HeadlessRun run = runHeadlessRaw(c.arguments);
        const std::string& line = c.status == 0 ? run.output : run.errors;
        EXPECT_EQ(run.status, c.status) << c.arguments[0] << ": " << run.errors;
        EXPECT_NE(line.find(c.message), std::string::npos) << line;
        // One newline means one message: a second complaint, or usage text printed after the
        // error, would fail here even if the expected part was found.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    }
    // Only the run of 1 to 248 was drawn, and a request refused before the run made no folder.
    EXPECT_TRUE(std::filesystem::exists(out + "/000248.bmp"));
    // Frame 249 lies inside the requested range 240-260, but the show had ended, so no file may
    // stand for it.
    EXPECT_FALSE(std::filesystem::exists(out + "/000249.bmp"));
    // The help is checked outside the table, which accepts exactly one line of output. The newline
    // in the pattern ties the entry to the start of a line.
    EXPECT_NE(runHeadlessRaw({"--help"}).output.find("\n  --version "), std::string::npos);
}

// The empty script presses no key, so --frames alone ends the run, and the chosen frame is still
// drawn.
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
        EXPECT_EQ(files::sha256Hex(reinterpret_cast<const uint8_t*>(bytes.data()) + 54, 921600),
                  run.hash[frame])
            << name;
    }
}

// Video and dumps come from the same run, so each decoded frame has a dump to be compared with,
// byte for byte. The test needs ffmpeg on the search path; without it the decoding command returns
// a nonzero status and the test stops there.
TEST(HeadlessOptions, TheDefaultVideoIsLosslessFrameForFrame) {
    const std::string out = temporaryPath("video");
    const std::string video = temporaryPath("run.mkv");
    const uint32_t frames = 40;
    const HeadlessRun run = runHeadless("", {"--frames", std::to_string(frames), "--video", video, "--dump",
                                             "1-" + std::to_string(frames), "--out", out});
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string raw = temporaryPath("decoded.bgr");
    // BMP files store their pixels as blue, green, red with the bottom row first, while raw video
    // starts at the top. The bgr24 format and vflip bring the decoded frames into the dumps'
    // order, so no conversion is needed afterwards. The -nostdin option keeps ffmpeg from reading
    // the test's standard input.
    const std::string decode = "ffmpeg -nostdin -loglevel error -y -i '" + video +
                               "' -f rawvideo -pix_fmt bgr24 -vf vflip '" + raw + "'";
    ASSERT_EQ(std::system(decode.c_str()), 0);
    const std::string decoded = readFile(raw);
    // A lost or doubled frame shows here: 40 frames make 36,864,000 bytes. The loop relies on this
    // size, since compare throws when its start lies past the end of the string.
    ASSERT_EQ(decoded.size(), size_t(frames) * 921600);
    for (uint32_t frame = 1; frame <= frames; ++frame) {
        char name[16];
        std::snprintf(name, sizeof name, "%06u", unsigned(frame));
        const std::string bmp = readFile(out + "/" + name + ".bmp");
        ASSERT_EQ(bmp.size(), 54u + 921600u);
        // Frames count from 1 but offsets from 0, so frame 2 starts at byte 921,600 of the decoded
        // video. On the dump's side the 54 header bytes are skipped. Checking a plain truth value
        // keeps a failure from printing both pictures.
        EXPECT_TRUE(decoded.compare(size_t(frame - 1) * 921600, 921600, bmp, 54, 921600) == 0)
            << "frame " << frame;
    }
}

}  // namespace
