// vortane-headless's command line read into its options: every word checked for its form here, the
// values' meaning (numbers, frame lists, files) checked by the program after.
#pragma once
#include <string>

namespace headless {

struct Options {
    std::string directory, keys, trace, dump, out, video, hashFrames, measures, record;
    std::string frames, randomKeys, threads;
    bool hash = false, realTime = false, randomKeysGiven = false, noFinalEsc = false;
    bool dumpGiven = false, hashFramesGiven = false,
         threadsGiven = false;  // a frame list may be given empty, to be refused
};

enum class Command { Run, Help, Version, BadOption };

struct CommandLine {
    Command command = Command::Run;
    Options options;
    std::string message;  // for BadOption: what is wrong, without the program's name
};

// Reads the `count` words of `words` (the arguments after the program's name). The first --help,
// --version or mistake decides the command; words after it are not read.
CommandLine parseOptions(int count, const char* const* words);

}  // namespace headless
