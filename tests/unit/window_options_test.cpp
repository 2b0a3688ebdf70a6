// The window program's command line, good and bad, as one table of invocations.
#include "shell/window/window_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WindowOptions, Invocations) {
    struct Case {
        std::vector<const char*> args;
        WindowCommand command;
        const char* message;  // for BadOption: the whole line
        uint32_t scale;
        bool framed, fullscreen;
        const char *directory, *record, *play;
        uint32_t threads = 0;  // 0: the default
        uint32_t from = 0;     // 0: from the first frame
    };
    using C = WindowCommand;
    const Case cases[] = {
        {{}, C::Run, "", 1, false, false, "", "", ""},
        {{"--help"}, C::Help, "", 1, false, false, "", "", ""},
        {{"-h"}, C::Help, "", 1, false, false, "", "", ""},
        {{"--scale", "0", "--help"},
         C::BadOption,
         "--scale needs a whole number from 1 to 16, got \"0\"",
         1,
         false,
         false,
         "",
         "",
         ""},
        {{"--version"}, C::Version, "", 1, false, false, "", "", ""},
        {{"--version=1"}, C::BadOption, "--version takes no value", 1, false, false, "", "", ""},
        {{"--scale", "3"}, C::Run, "", 3, false, false, "", "", ""},
        {{"--scale=16"}, C::Run, "", 16, false, false, "", "", ""},
        {{"--scale", "17"},
         C::BadOption,
         "--scale needs a whole number from 1 to 16, got \"17\"",
         1,
         false,
         false,
         "",
         "",
         ""},
        {{"--scale", "1.5"},
         C::BadOption,
         "--scale needs a whole number from 1 to 16, got \"1.5\"",
         1,
         false,
         false,
         "",
         "",
         ""},
        {{"--scale", "-2"},
         C::BadOption,
         "--scale needs a whole number from 1 to 16, got \"-2\"",
         1,
         false,
         false,
         "",
         "",
         ""},
        {{"--scale"}, C::BadOption, "--scale needs a value", 1, false, false, "", "", ""},
        {{"--window", "--scale", "2"}, C::Run, "", 2, true, false, "", "", ""},
        {{"--window=yes"}, C::BadOption, "--window takes no value", 1, false, false, "", "", ""},
        {{"--fullscreen"}, C::Run, "", 1, false, true, "", "", ""},
        {{"-C", "assets", "--record", "a.keys", "--play=b.keys"},
         C::Run,
         "",
         1,
         false,
         false,
         "assets",
         "a.keys",
         "b.keys"},
        {{"-C"}, C::BadOption, "-C needs a value", 1, false, false, "", "", ""},
        {{"-C", ""}, C::BadOption, "-C needs a folder", 1, false, false, "", "", ""},
        {{"--record="}, C::BadOption, "--record needs a file name", 1, false, false, "", "", ""},
        {{"--play"}, C::BadOption, "--play needs a value", 1, false, false, "", "", ""},
        {{"--threads", "3"}, C::Run, "", 1, false, false, "", "", "", 3},
        {{"--threads=32", "--scale", "2"}, C::Run, "", 2, false, false, "", "", "", 32},
        {{"--threads"}, C::BadOption, "--threads needs a value", 1, false, false, "", "", ""},
        {{"--threads", "0"},
         C::BadOption,
         "--threads needs a whole number from 1 to 32, got \"0\"",
         1,
         false,
         false,
         "",
         "",
         ""},
        {{"--threads=33"},
         C::BadOption,
         "--threads needs a whole number from 1 to 32, got \"33\"",
         1,
         false,
         false,
         "",
         "",
         ""},
        {{"--threads", "two"},
         C::BadOption,
         "--threads needs a whole number from 1 to 32, got \"two\"",
         1,
         false,
         false,
         "",
         "",
         ""},
        {{"--play", "a.keys", "--from", "300"}, C::Run, "", 1, false, false, "", "", "a.keys", 0, 300},
        {{"--from=4294967295", "--play=b.keys"},
         C::Run,
         "",
         1,
         false,
         false,
         "",
         "",
         "b.keys",
         0,
         4294967295u},
        {{"--from", "300"}, C::BadOption, "--from needs --play", 1, false, false, "", "", ""},
        {{"--from"}, C::BadOption, "--from needs a value", 1, false, false, "", "", ""},
        {{"--play", "a", "--from", "0"},
         C::BadOption,
         "--from needs a positive whole number, got \"0\"",
         1,
         false,
         false,
         "",
         "",
         ""},
        {{"--play", "a", "--from=4294967296"},
         C::BadOption,
         "--from needs a positive whole number, got \"4294967296\"",
         1,
         false,
         false,
         "",
         "",
         ""},
        {{"--play", "a", "--from", "+5"},
         C::BadOption,
         "--from needs a positive whole number, got \"+5\"",
         1,
         false,
         false,
         "",
         "",
         ""},
        {{"--fly"}, C::BadOption, "unknown option \"--fly\"", 1, false, false, "", "", ""},
        {{"--fly=far"}, C::BadOption, "unknown option \"--fly\"", 1, false, false, "", "", ""},
        {{"assets"}, C::BadOption, "unknown option \"assets\"", 1, false, false, "", "", ""},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* a : c.args) shown += std::string(a) + " ";
        const WindowCommandLine line = parseWindowOptions(int(c.args.size()), c.args.data());
        EXPECT_EQ(line.command, c.command) << shown;
        EXPECT_EQ(line.message, c.message) << shown;
        if (c.command != C::Run) continue;
        EXPECT_EQ(line.options.scale, c.scale) << shown;
        EXPECT_EQ(line.options.framedWindow, c.framed) << shown;
        EXPECT_EQ(line.options.fullscreen, c.fullscreen) << shown;
        EXPECT_EQ(line.options.directory, c.directory) << shown;
        EXPECT_EQ(line.options.recordPath, c.record) << shown;
        EXPECT_EQ(line.options.playPath, c.play) << shown;
        EXPECT_EQ(line.options.threads, c.threads) << shown;
        EXPECT_EQ(line.options.fromFrame, c.from) << shown;
    }
}

}  // namespace
