// Reading vortane-headless's options: "--name value", "--name=value" and flags.
#include "shell/headless/headless_options.h"

#include "shell/command_line.h"

namespace headless {

CommandLine parseOptions(int count, const char* const* words) {
    CommandLine line;
    Options& o = line.options;
    auto bad = [&line](const std::string& message) {
        line.command = Command::BadOption;
        line.message = message;
    };
    for (int i = 0; i < count && line.command == Command::Run; ++i) {
        std::string arg = words[i];
        std::string value;
        const bool hasValue = splitOptionValue(arg, value);
        auto take = [&](std::string& into) {
            if (!hasValue) {
                if (i + 1 >= count) return bad(arg + " needs a value");
                value = words[++i];
            }
            into = value;
        };
        // An empty name or number is a mistake, never "not given".
        auto takeNonEmpty = [&](std::string& into) {
            take(into);
            if (line.command == Command::Run && into.empty()) bad(arg + " needs a value, got an empty one");
        };
        auto flag = [&](bool& into) {
            if (hasValue) return bad(arg + " takes no value");
            into = true;
        };
        if (arg == "--help" || arg == "-h")
            line.command = Command::Help;
        else if (arg == "--version")
            line.command = Command::Version;
        else if (arg == "-C")
            takeNonEmpty(o.directory);
        else if (arg == "--keys")
            takeNonEmpty(o.keys);
        else if (arg == "--record")
            takeNonEmpty(o.record);
        else if (arg == "--random-keys") {
            take(o.randomKeys);
            o.randomKeysGiven = true;
        } else if (arg == "--no-final-esc")
            flag(o.noFinalEsc);
        else if (arg == "--frames")
            takeNonEmpty(o.frames);
        else if (arg == "--trace")
            takeNonEmpty(o.trace);
        else if (arg == "--hash")
            flag(o.hash);
        else if (arg == "--hash-frames") {
            take(o.hashFrames);
            o.hashFramesGiven = true;
        } else if (arg == "--dump") {
            take(o.dump);
            o.dumpGiven = true;
        } else if (arg == "--out")
            takeNonEmpty(o.out);
        else if (arg == "--video")
            takeNonEmpty(o.video);
        else if (arg == "--measures")
            takeNonEmpty(o.measures);
        else if (arg == "--real-time")
            flag(o.realTime);
        else if (arg == "--threads") {
            take(o.threads);
            o.threadsGiven = true;
        } else
            bad("unknown option \"" + arg + "\"");
    }
    return line;
}

}  // namespace headless
