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
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "apps/program_entry.h"
#include "presentation/show.h"
#include "shell/bands.h"
#include "shell/decimal_number.h"
#include "shell/files/data_folder.h"
#include "shell/files/output_file.h"
#include "shell/headless/headless_options.h"
#include "shell/headless/session.h"
#include "shell/input/key_script.h"
#include "shell/input/recording.h"
#include "shell/threads/band_threads.h"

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
    "                  arrive in the key pump of frame N. Its checkpoint lines, 'FRAME check\n"
    "                  SHA256', are checked as their frames are drawn: the first frame that\n"
    "                  differs stops the run with status 3\n"
    "  --record FILE   write the key events the run played (from --keys or --random-keys) as a\n"
    "                  key script, with a checkpoint every 60 frames and one at the last frame,\n"
    "                  each line flushed as it is written\n"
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
    "  --video FILE    pipe every frame to ffmpeg at 60 frames a second: lossless FFV1 for a\n"
    "                  .mkv name, H.264 (lossy) for a .mp4 name; other names are refused. The\n"
    "                  video gets its name when ffmpeg has finished it; if ffmpeg stops taking\n"
    "                  frames, the run stops with status 1 and no video is kept\n"
    "  --real-time     honour the presentation's pauses with real waits (default: a virtual\n"
    "                  clock, so runs go as fast as frames can be drawn)\n"
    "  --threads N     draw the landscape on N threads (1 to 32; default: the number of\n"
    "                  processors, at most 4); every N gives the same frames\n"
    "  --help          this text\n"
    "  --version       the program's version\n"
    "\n"
    "The files of --trace, --measures and --record are written from their start, flushed at least\n"
    "once a second and when the run ends; a symbolic link at their name is refused. The frames of\n"
    "--dump and the video are written under a name of their own beside theirs and moved to it when\n"
    "whole, so a link there is replaced. An output that names the key script, another output or\n"
    "0.htm, 1.bmp, 2.bmp or 4.bmp of the data folder is refused. SIGINT or SIGTERM ends the run\n"
    "after the frame being drawn, every output closed whole.\n"
    "\n"
    "Exit status: 0 when the presentation ends or --frames is reached, 1 when an output could\n"
    "not be written or a frame of --dump or --hash-frames was never drawn, 2 for bad options\n"
    "(frames past --frames among them) or a bad key script, 3 when a frame differs from a\n"
    "checkpoint of the key script, 130 after SIGINT and 143 after SIGTERM.\n";

// Does not return, so callers go on to use what they checked without an else branch. Failures to
// open an output or make a folder come through here too and end with the same status 2.
[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "vortane-headless: %s (see --help)\n", message.c_str());
    std::exit(2);
}

// A count from 1 to 4294967295, in at most ten digits.
bool parseCount(const std::string& text, uint64_t& value) {
    return text.size() <= 10 && parseDecimal(text, UINT32_MAX, value) && value >= 1;
}

// A seed: any whole number that fits in 64 bits, in at most twenty digits.
bool parseSeed(const std::string& text, uint64_t& value) {
    return text.size() <= 20 && parseDecimal(text, UINT64_MAX, value);
}

// The last frame when --random-keys comes without --frames, so that such a run stops even if its
// keys never end the presentation.
constexpr uint64_t RandomKeysFrameCap = 100000;
// Past four threads a landscape frame gains little, and a machine's other work keeps its processors.
constexpr int32_t DefaultThreadsAtMost = 4;

using headless::Options;

// Frames a run is certain never to draw are a mistake in the options, not a gap in the record.
void checkReachable(const headless::FrameList& list, const char* option, uint64_t lastFrame,
                    const char* stopper) {
    // With --frames 100 and --dump 99,100,101 only frame 101 is left over, and the message takes
    // its singular form. Frame 100 itself is still drawn.
    const headless::FrameList beyond = list.after(lastFrame);
    if (beyond.empty()) return;
    const bool one = beyond.count() == 1;
    usageError(std::string(option) + (one ? ": frame " : ": frames ") + headless::formatFrameList(beyond) +
               (one ? " comes" : " come") + " after frame " + std::to_string(lastFrame) + ", where " +
               stopper + " stops the run");
}

// The reason a file could not be used, with the folder a relative name was taken in.
std::string fileError(const std::string& what, const std::string& path, int error) {
    return what + " " + headless::shownPath(path) + ": " + std::strerror(error);
}

// An output written over one of the run's inputs would destroy what the run reads, and two
// outputs in one file would tear each other's lines: both are refused before the run.
// `dataFolder` is where the page document and pictures will be read, "" when nowhere.
void checkOutputsApart(const Options& o, const std::string& dataFolder) {
    struct Named {
        std::string what, path;
    };
    std::vector<Named> inputs;
    if (!o.keys.empty()) inputs.push_back({"the key script of --keys", o.keys});
    if (!dataFolder.empty()) {
        inputs.push_back({"the page document 0.htm", (std::filesystem::path(dataFolder) / "0.htm").string()});
        for (const char* picture : {"1.bmp", "2.bmp", "4.bmp"})
            inputs.push_back({std::string("the picture ") + picture + " of the data folder",
                              (std::filesystem::path(dataFolder) / picture).string()});
    }
    std::vector<Named> outputs;
    for (const Named& output : {Named{"--trace", o.trace}, Named{"--measures", o.measures},
                                Named{"--record", o.record}, Named{"--video", o.video}})
        if (!output.path.empty() && output.path != "-") outputs.push_back(output);
    for (size_t i = 0; i < outputs.size(); ++i) {
        for (const Named& input : inputs)
            if (files::sameFile(outputs[i].path, input.path))
                usageError(outputs[i].what + " names " + input.what + "; write it to another file");
        for (size_t j = 0; j < i; ++j)
            if (files::sameFile(outputs[i].path, outputs[j].path))
                usageError(outputs[j].what + " and " + outputs[i].what + " name the same file");
    }
}

Show show;  // the one show this program runs

int32_t shownPage() { return show.presentation.PageNumber; }

// The figure page's assessment runs in the update before the frame that shows it.
bool assessedFrame(uint32_t frame, int32_t& view, const int32_t*& values, int32_t& count) {
    const FigurePage& page = show.presentation.figurePage;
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
    const headless::CommandLine line = headless::parseOptions(argc - 1, argv + 1);
    switch (line.command) {
        case headless::Command::Help:
            std::fputs(HelpText, stdout);
            return 0;
        case headless::Command::Version:
            std::puts("vortane-headless " VORTANE_VERSION);
            return 0;
        case headless::Command::BadOption:
            usageError(line.message);
        case headless::Command::Run:
            break;
    }
    const Options& o = line.options;
    headless::Session& s = headless::session();

    if (!o.directory.empty()) {
        if (chdir(o.directory.c_str()) != 0)
            usageError("cannot work in \"" + o.directory + "\": " + std::strerror(errno));
        s.workFolder = o.directory;
    }
    int32_t threads = processorCount() < DefaultThreadsAtMost ? processorCount() : DefaultThreadsAtMost;
    if (o.threadsGiven) {
        uint64_t n = 0;
        if (!parseCount(o.threads, n) || n > uint64_t(MaximumBands))
            usageError("--threads needs a whole number from 1 to " + std::to_string(MaximumBands) +
                       ", got \"" + o.threads + "\"");
        threads = int32_t(n);
    }
    if (!o.frames.empty() && !parseCount(o.frames, s.stopAfterFrame))
        usageError("--frames needs a positive whole number, got \"" + o.frames + "\"");
    if ((o.hash || o.hashFramesGiven) && o.trace.empty()) usageError("--hash needs --trace");
    if (o.hash && o.hashFramesGiven) usageError("--hash and --hash-frames exclude each other");
    if (o.hashFramesGiven) {
        std::string error;
        if (!headless::parseFrameList(o.hashFrames, s.hashFrames, error))
            usageError("--hash-frames: " + error);
    }
    if (o.dumpGiven) {
        std::string error;
        if (!headless::parseFrameList(o.dump, s.dumpFrames, error)) usageError("--dump: " + error);
    }
    if (o.dumpGiven != !o.out.empty()) usageError("--dump and --out go together");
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
    if (s.stopAfterFrame != 0) {
        const char* stopper = o.frames.empty() ? "--random-keys" : "--frames";
        checkReachable(s.dumpFrames, "--dump", s.stopAfterFrame, stopper);
        checkReachable(s.hashFrames, "--hash-frames", s.stopAfterFrame, stopper);
    }
    if (o.dumpGiven) {
        std::error_code ec;
        std::filesystem::create_directories(o.out, ec);
        if (ec) usageError("cannot make the folder " + headless::shownPath(o.out) + ": " + ec.message());
        s.dumpDir =
            std::filesystem::absolute(o.out).string();  // the data folder lookup may move the working folder
    }
    if (!o.keys.empty()) {
        input::KeyScriptError error;
        if (!input::loadKeyScript(o.keys, s.script.events, s.checks.checks, error)) {
            if (error.line == 0 && error.systemError != 0)
                std::fprintf(stderr, "vortane-headless: %s\n",
                             fileError(error.message, o.keys, error.systemError).c_str());
            else if (error.line == 0)
                std::fprintf(stderr, "vortane-headless: %s: %s\n", headless::shownPath(o.keys).c_str(),
                             error.message.c_str());
            else
                std::fprintf(stderr, "vortane-headless: %s:%u: %s\n", headless::shownPath(o.keys).c_str(),
                             unsigned(error.line), error.message.c_str());
            return 2;
        }
    }
    if (!o.video.empty() && !headless::videoFormat(o.video))
        usageError("--video: " + headless::shownPath(o.video) + ": use a .mkv or .mp4 name");
    // Without -C the data folder is entered last, so that the files named here are where the run
    // was started; it is looked up before that, to keep the outputs off its files.
    checkOutputsApart(o, o.directory.empty() ? firstDataFolder(dataFolderCandidates(argv[0])) : ".");
    std::string error;
    if (!o.trace.empty()) {
        s.traceHash = o.hash;
        if (!headless::openOutput(s.trace, "the trace", o.trace, error)) usageError(error);
    }
    if (!o.measures.empty()) {
        if (!headless::openOutput(s.measures, "the measures", o.measures, error)) usageError(error);
        s.measuresProbe = assessedFrame;
    }
    if (!o.record.empty()) {
        const std::string source = !o.keys.empty()     ? "the key events of " + o.keys
                                   : o.randomKeysGiven ? "the random keys of seed " + o.randomKeys
                                                       : "no key events";
        const std::string header =
            "vortane-headless " VORTANE_VERSION ": " + source +
            ", with a checkpoint every 60 frames\nplay with vortane-headless --keys FILE";
        if (!input::startRecording(s.recording, o.record, header, error)) usageError(error);
    }
    // Last of the outputs: nothing refused after it could leave its ffmpeg running.
    if (!o.video.empty() && !headless::openVideo(s.video, o.video, error)) usageError("--video: " + error);
    s.realTime = o.realTime;
    s.progress = isatty(2) != 0;
    s.pageProbe = shownPage;
    // Last, so that without -C the files named above are where the run was started.
    if (o.directory.empty()) enterDataFolder("vortane-headless", argv[0]);
    useBandThreads(threads);
    headless::stopOnSignals();
    return runPresentation(show, "vortane-headless");
}
