// Fuzz target for the headless program's option reader: the input split at NUL bytes is the
// argument list after the program name. A command line it runs reads back the same from its options
// written out as arguments; one it refuses has a message; help and version have none. The argument
// array holds exactly the arguments, so reading past them is a finding.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/headless/headless_options.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using headless::Command;
using headless::CommandLine;
using headless::Options;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "headless_options_fuzz: %s\n", what);
    std::abort();
}

bool sameOptions(const Options& a, const Options& b) {
    return a.directory == b.directory && a.keys == b.keys && a.trace == b.trace && a.dump == b.dump &&
           a.out == b.out && a.video == b.video && a.hashFrames == b.hashFrames && a.measures == b.measures &&
           a.record == b.record && a.frames == b.frames && a.randomKeys == b.randomKeys &&
           a.threads == b.threads && a.hash == b.hash && a.realTime == b.realTime &&
           a.randomKeysGiven == b.randomKeysGiven && a.noFinalEsc == b.noFinalEsc &&
           a.dumpGiven == b.dumpGiven && a.hashFramesGiven == b.hashFramesGiven &&
           a.threadsGiven == b.threadsGiven;
}

CommandLine parse(const std::vector<std::string>& args) {
    const std::unique_ptr<const char*[]> argv(new const char*[args.size()]);
    for (size_t i = 0; i < args.size(); ++i) argv[i] = args[i].c_str();
    return headless::parseOptions(int(args.size()), argv.get());
}

// The options as a command line, each value in the word after its option (or after "=" for the
// options whose value may be empty): the word after an option that takes a value is its value,
// whatever it holds.
std::vector<std::string> asArguments(const Options& o) {
    std::vector<std::string> args;
    const auto value = [&](const char* option, const std::string& v) {
        if (v.empty()) return;
        args.push_back(option);
        args.push_back(v);
    };
    const auto given = [&](const char* option, bool isGiven, const std::string& v) {
        if (isGiven) args.push_back(std::string(option) + "=" + v);
    };
    value("-C", o.directory);
    value("--keys", o.keys);
    value("--record", o.record);
    given("--random-keys", o.randomKeysGiven, o.randomKeys);
    if (o.noFinalEsc) args.push_back("--no-final-esc");
    value("--frames", o.frames);
    value("--trace", o.trace);
    if (o.hash) args.push_back("--hash");
    given("--hash-frames", o.hashFramesGiven, o.hashFrames);
    given("--dump", o.dumpGiven, o.dump);
    value("--out", o.out);
    value("--video", o.video);
    value("--measures", o.measures);
    if (o.realTime) args.push_back("--real-time");
    given("--threads", o.threadsGiven, o.threads);
    return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> args = fuzz::argumentsOf(data, size);
    const CommandLine line = parse(args);
    switch (line.command) {
        case Command::Run: {
            if (!line.message.empty()) fail("a command line that runs has a message");
            const CommandLine again = parse(asArguments(line.options));
            if (again.command != Command::Run || !sameOptions(line.options, again.options))
                fail("the options written out as arguments read back differently");
            break;
        }
        case Command::Help:
        case Command::Version:
            if (!line.message.empty()) fail("help or version with a message");
            if (args.empty()) fail("help or version from no arguments");
            break;
        case Command::BadOption:
            if (line.message.empty()) fail("a refused command line without a message");
            if (args.empty()) fail("no arguments refused");
            break;
        default:
            fail("a command that does not exist");
    }
    return 0;
}
