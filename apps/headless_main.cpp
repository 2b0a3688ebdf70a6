// vortane-headless: the presentation with no window, for tests, frame dumps, videos and timing.
// Its options change only what the presentation is fed and what is recorded.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "apps/data_folder.h"
#include "apps/program_entry.h"
#include "presentation/presentation.h"
#include "shell/headless/session.h"
#include "shell/input/key_script.h"

namespace {

const char* const HelpText =
    "usage: vortane-headless [options]\n"
    "Runs the presentation with no window, from its first frame (frame 1 is the first wave-in\n"
    "frame) until it ends or until --frames.\n"
    "\n"
    "  -C DIR          work in DIR (where 0.htm and the pictures are) before anything else;\n"
    "                  the other options' files are then relative to DIR. Without -C: the\n"
    "                  working folder if it holds 0.htm, else the program's own folder if it\n"
    "                  does, else the installed data folder ($VORTANE_DATA_DIR overrides it);\n"
    "                  the other options' files are then relative to the working folder\n"
    "  --keys FILE     key script: one event a line, 'FRAME down|up KEY', '#' starts a comment;\n"
    "                  keys: Esc Space Left Up Right Down A D Q S W Z; the events of frame N\n"
    "                  arrive in the key pump of frame N\n"
    "  --random-keys SEED  instead of a script, key events made up frame by frame from SEED (a\n"
    "                  whole number; the same SEED gives the same events): every page visited,\n"
    "                  the landscape flown far, the figure walking, and Esc now and then, which\n"
    "                  ends the run on the index page; without --frames it stops after frame 100000\n"
    "  --no-final-esc  with --random-keys: never Esc on the index page, so only --frames ends it\n"
    "  --frames N      stop after frame N with status 0\n"
    "  --trace FILE    one line per frame, 'N page'; FILE '-' is standard output\n"
    "  --hash          with --trace: a third column, the SHA-256 of the frame's 921,600 bytes\n"
    "  --hash-frames LIST  like --hash, for the frames in LIST only (e.g. 1,64,200-210)\n"
    "  --dump LIST     write the frames in LIST (e.g. 1,64,200-210) as NNNNNN.bmp (the exact\n"
    "                  frame buffer behind a 54-byte BMP header) and NNNNNN.png (as on screen)\n"
    "  --out DIR       the folder for --dump (made if missing)\n"
    "  --measures FILE the 102 ergonomic measures of every assessed frame of the figure page, one\n"
    "                  JSON line each: {\"frame\": N, \"view\": V, \"measures\": [...]}; '-' is\n"
    "                  standard output\n"
    "  --video FILE    pipe every frame to ffmpeg at 60 frames a second: lossless FFV1 for\n"
    "                  .mkv (and any other name), H.264 for .mp4, which is lossy\n"
    "  --real-time     honour the presentation's pauses with real waits (default: a virtual\n"
    "                  clock, so runs go as fast as frames can be drawn)\n"
    "  --help          this text\n"
    "\n"
    "Exit status: 0 when the presentation ends or --frames is reached, 1 when an output could\n"
    "not be written, 2 for bad options or a bad key script.\n";

[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "vortane-headless: %s (see --help)\n", message.c_str());
    std::exit(2);
}

bool parseCount(const std::string& text, uint64_t& value) {
    if (text.empty() || text.size() > 10) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + uint64_t(c - '0');
    }
    return value >= 1 && value <= 0xFFFFFFFFull;
}

// A seed: any whole number that fits in 64 bits.
bool parseSeed(const std::string& text, uint64_t& value) {
    if (text.empty() || text.size() > 20) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = uint64_t(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

constexpr uint64_t RandomKeysFrameCap = 100000;

struct Options {
    std::string directory, keys, trace, dump, out, video, hashFrames, measures;
    std::string frames, randomKeys;
    bool hash = false, realTime = false, randomKeysGiven = false, noFinalEsc = false;
};

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        if (arg.rfind("--", 0) == 0) {
            const size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasValue = true;
            }
        }
        auto take = [&](std::string& into) {
            if (!hasValue) {
                if (i + 1 >= argc) usageError(arg + " needs a value");
                value = argv[++i];
            }
            into = value;
        };
        auto flag = [&](bool& into) {
            if (hasValue) usageError(arg + " takes no value");
            into = true;
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(HelpText, stdout);
            std::exit(0);
        } else if (arg == "-C")
            take(o.directory);
        else if (arg == "--keys")
            take(o.keys);
        else if (arg == "--random-keys") {
            take(o.randomKeys);
            o.randomKeysGiven = true;
        } else if (arg == "--no-final-esc")
            flag(o.noFinalEsc);
        else if (arg == "--frames")
            take(o.frames);
        else if (arg == "--trace")
            take(o.trace);
        else if (arg == "--hash")
            flag(o.hash);
        else if (arg == "--hash-frames")
            take(o.hashFrames);
        else if (arg == "--dump")
            take(o.dump);
        else if (arg == "--out")
            take(o.out);
        else if (arg == "--video")
            take(o.video);
        else if (arg == "--measures")
            take(o.measures);
        else if (arg == "--real-time")
            flag(o.realTime);
        else
            usageError("unknown option \"" + arg + "\"");
    }
    return o;
}

int32_t shownPage() { return presentation.PageNumber; }

// The figure page's assessment runs in the update before the frame that shows it.
bool assessedFrame(uint32_t frame, int32_t& view, const int32_t*& values, int32_t& count) {
    const FigurePage& page = presentation.figurePage;
    if (!page.lastAssessment.valid || page.lastAssessment.frameCounter + 1u != frame) return false;
    view = page.lastAssessment.view;
    values = page.measures.value;
    count = MeasureCount;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // traces end their lines in '\n' alone, as everywhere
#endif
    const Options o = parseOptions(argc, argv);
    headless::Session& s = headless::session();

    if (!o.directory.empty() && chdir(o.directory.c_str()) != 0)
        usageError("cannot work in \"" + o.directory + "\": " + std::strerror(errno));
    if (!o.frames.empty() && !parseCount(o.frames, s.stopAfterFrame))
        usageError("--frames needs a positive whole number, got \"" + o.frames + "\"");
    if ((o.hash || !o.hashFrames.empty()) && o.trace.empty()) usageError("--hash needs --trace");
    if (o.hash && !o.hashFrames.empty()) usageError("--hash and --hash-frames exclude each other");
    if (!o.hashFrames.empty()) {
        std::string error;
        if (!headless::parseFrameList(o.hashFrames, s.hashFrames, error))
            usageError("--hash-frames: " + error);
    }
    if (o.dump.empty() != o.out.empty()) usageError("--dump and --out go together");
    if (!o.dump.empty()) {
        std::string error;
        if (!headless::parseFrameList(o.dump, s.dumpFrames, error)) usageError("--dump: " + error);
        std::error_code ec;
        std::filesystem::create_directories(o.out, ec);
        if (ec) usageError("cannot make \"" + o.out + "\": " + ec.message());
        s.dumpDir = std::filesystem::absolute(o.out).string();
    }
    if (o.randomKeysGiven) {
        uint64_t seed = 0;
        if (!parseSeed(o.randomKeys, seed))
            usageError("--random-keys needs a whole number, got \"" + o.randomKeys + "\"");
        if (!o.keys.empty()) usageError("--random-keys and --keys exclude each other");
        input::startRandomKeys(s.randomKeys, seed, !o.noFinalEsc);
        s.randomKeysOn = true;
        if (s.stopAfterFrame == 0) s.stopAfterFrame = RandomKeysFrameCap;
    } else if (o.noFinalEsc) {
        usageError("--no-final-esc needs --random-keys");
    }
    if (!o.keys.empty()) {
        input::KeyScriptError error;
        if (!input::loadKeyScript(o.keys, s.script.events, error)) {
            std::fprintf(stderr, "vortane-headless: %s:%u: %s\n", o.keys.c_str(), unsigned(error.line),
                         error.message.c_str());
            return 2;
        }
    }
    if (!o.trace.empty()) {
        s.traceHash = o.hash;
        if (o.trace == "-") {
            s.trace = stdout;
            s.traceToStdout = true;
        } else {
            s.trace = std::fopen(o.trace.c_str(), "wb");
            if (!s.trace) usageError("cannot write \"" + o.trace + "\": " + std::strerror(errno));
        }
    }
    if (!o.measures.empty()) {
        if (o.measures == "-") {
            s.measures = stdout;
            s.measuresToStdout = true;
        } else {
            s.measures = std::fopen(o.measures.c_str(), "wb");
            if (!s.measures) usageError("cannot write \"" + o.measures + "\": " + std::strerror(errno));
        }
        s.measuresProbe = assessedFrame;
    }
    if (!o.video.empty()) {
        std::string error;
        if (!headless::openVideo(s.video, o.video, error)) usageError("--video: " + error);
    }
    s.realTime = o.realTime;
    s.progress = isatty(2) != 0;
    s.pageProbe = shownPage;
    // Last, so that without -C the files named above are where the run was started.
    if (o.directory.empty()) enterDataFolder("vortane-headless", argv[0]);
    runPresentation();
}
