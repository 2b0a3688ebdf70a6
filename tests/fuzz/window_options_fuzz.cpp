// Fuzz target for the window program's option reader: the input split at NUL bytes is the argument
// list after the program name. A command line it runs has every number in range and reads back the
// same from the options written out as arguments; one it refuses has a message; help and version
// have none. The argument array holds exactly the arguments, so reading past them is a finding.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/bands.h"
#include "shell/window/window_options.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "window_options_fuzz: %s\n", what);
    std::abort();
}

bool sameOptions(const WindowOptions& a, const WindowOptions& b) {
    return a.scale == b.scale && a.framedWindow == b.framedWindow && a.fullscreen == b.fullscreen &&
           a.threads == b.threads && a.directory == b.directory && a.recordPath == b.recordPath &&
           a.playPath == b.playPath && a.startFolder == b.startFolder;
}

WindowCommandLine parse(const std::vector<std::string>& args) {
    const std::unique_ptr<const char*[]> argv(new const char*[args.size()]);
    for (size_t i = 0; i < args.size(); ++i) argv[i] = args[i].c_str();
    return parseWindowOptions(int(args.size()), argv.get());
}

// The options as a command line, each value in the argument after its option: the one after an
// option that takes a value is its value whatever it holds.
std::vector<std::string> asArguments(const WindowOptions& o) {
    std::vector<std::string> args;
    const auto value = [&](const char* option, const std::string& v) {
        if (v.empty()) return;
        args.push_back(option);
        args.push_back(v);
    };
    value("-C", o.directory);
    if (o.scale != 1) value("--scale", std::to_string(o.scale));
    if (o.threads != 0) value("--threads", std::to_string(o.threads));
    if (o.framedWindow) args.push_back("--window");
    if (o.fullscreen) args.push_back("--fullscreen");
    value("--record", o.recordPath);
    value("--play", o.playPath);
    return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> args = fuzz::argumentsOf(data, size);
    const WindowCommandLine line = parse(args);
    switch (line.command) {
        case WindowCommand::Run: {
            const WindowOptions& o = line.options;
            if (!line.message.empty()) fail("a command line that runs has a message");
            if (o.scale < 1 || o.scale > 16) fail("a scale out of 1..16");
            if (o.threads > uint32_t(MaximumBands)) fail("more threads than bands");
            if (!o.startFolder.empty()) fail("the reader set the start folder");
            const WindowCommandLine again = parse(asArguments(o));
            if (again.command != WindowCommand::Run || !sameOptions(o, again.options))
                fail("the options written out as arguments read back differently");
            break;
        }
        case WindowCommand::Help:
        case WindowCommand::Version:
            if (!line.message.empty()) fail("help or version with a message");
            if (args.empty()) fail("help or version from no arguments");
            break;
        case WindowCommand::BadOption:
            if (line.message.empty()) fail("a refused command line without a message");
            if (args.empty()) fail("no arguments refused");
            break;
        default:
            fail("a command that does not exist");
    }
    return 0;
}
