// The window program's command line: its options, their checks and the help text.
#include "shell/window/window_options.h"

#include "shell/bands.h"
#include "shell/command_line.h"
#include "shell/decimal_number.h"

WindowOptions& windowOptions() {
    static WindowOptions options;
    return options;
}

// A window shows at most one frame a display refresh, and one core of a desktop draws a landscape frame
// in a small part of one: a second thread keeps a slow processor's frame inside a refresh, and more
// would only wake more threads for every frame while the display and the system want cores too.
int32_t windowThreadsByDefault(int32_t processors) { return processors < 2 ? 1 : 2; }

const char* const WindowHelpText =
    "usage: vortane [options]\n"
    "Shows the presentation in a desktop window. It reads 0.htm and the pictures from\n"
    "the folder -C names, else the first of the working folder, the program's own folder\n"
    "and the installed data folder that holds 0.htm. With no options: a borderless\n"
    "640 x 480 window at (80, 60).\n"
    "\n"
    "  -C DIR          work in DIR (where 0.htm and the pictures are) before anything else;\n"
    "                  the files of --record and --play are then relative to DIR\n"
    "  --scale N       a window of N x 640 by N x 480 (N a whole number from 1 to 16), each\n"
    "                  pixel an N x N square; with --window, the window's first size\n"
    "  --window        an ordinary window with the system's frame, resizable; the picture is\n"
    "                  scaled by the largest whole factor that fits and centred on black\n"
    "  --fullscreen    start in the fullscreen view\n"
    "  --record FILE   write every key event of the session to FILE as a key script, with a\n"
    "                  checkpoint (the frame's SHA-256) every 60 frames and at the last frame;\n"
    "                  vortane-headless --keys FILE and vortane --play FILE play it back frame\n"
    "                  for frame\n"
    "  --play FILE     play the key script FILE in the window, checking its checkpoints: a frame\n"
    "                  that differs is said and makes the exit status 3. A key of the\n"
    "                  presentation pressed meanwhile takes over from the script\n"
    "  --from N        with --play: step frames 1 to N-1 unseen, as fast as they are drawn,\n"
    "                  and show the run from frame N on\n"
    "  --threads N     draw the landscape on N threads (1 to 32; default: 2 where there are\n"
    "                  two processors or more: a displayed frame needs no more); every N gives\n"
    "                  the same frames\n"
    "  --version       the program's name and version\n"
    "  --help          this text\n"
    "\n"
    "Keys of the window (never seen by the presentation):\n"
    "  P, Pause        pause and resume: a paused show draws and counts no frames\n"
    "  .               while paused, one frame on (a running show pauses)\n"
    "  F1              the keys, over the picture\n"
    "  F3              frame number, page, frames a second and frame time, over the picture\n"
    "  Alt+Enter, F11  the fullscreen view on and off\n"
    "  F12, Print      save the frame on screen as vortane-NNNNNN.png (.bmp on Windows; NNNNNN\n"
    "                  the frame number, as vortane-headless counts them) in the folder vortane\n"
    "                  was started in, without the lines drawn over it; a name already taken\n"
    "                  is kept, the shot takes vortane-NNNNNN-2.png, -3 and on\n"
    "Keys of the presentation: D A (S W) next and previous page, Esc the index page and, there,\n"
    "the end; arrows, Space and Z on the landscape; arrows and Space on the figure page.\n"
    "\n"
    "Exit status: 0 when the presentation ends or the window is closed, 1 with no display or\n"
    "when a file cannot be used, 2 for bad options or a bad key script, 3 when a frame of\n"
    "--play differed from a checkpoint of its script.\n";

namespace {

constexpr uint32_t MaximumScale = 16;

// A whole number from 1 to most, in at most two digits (most < 100).
bool parseSmallCount(const std::string& text, uint32_t most, uint32_t& value) {
    uint64_t number = 0;
    if (text.size() > 2 || !parseDecimal(text, most, number) || number < 1) return false;
    value = uint32_t(number);
    return true;
}

}  // namespace

WindowCommandLine parseWindowOptions(int argc, const char* const* argv) {
    WindowCommandLine line;
    WindowOptions& o = line.options;
    auto bad = [&](const std::string& message) {
        line.command = WindowCommand::BadOption;
        line.message = message;
        return line;
    };
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        const bool hasValue = splitOptionValue(arg, value);
        const bool takesValue = arg == "-C" || arg == "--scale" || arg == "--record" || arg == "--play" ||
                                arg == "--threads" || arg == "--from";
        if (takesValue && !hasValue) {
            if (i + 1 >= argc) return bad(arg + " needs a value");
            value = argv[++i];
        } else if (!takesValue && hasValue) {
            if (arg == "--help" || arg == "--version" || arg == "--window" || arg == "--fullscreen")
                return bad(arg + " takes no value");
        }
        if (arg == "--help" || arg == "-h") {
            line.command = WindowCommand::Help;
            return line;
        } else if (arg == "--version") {
            line.command = WindowCommand::Version;
            return line;
        } else if (arg == "-C") {
            if (value.empty()) return bad("-C needs a folder");
            o.directory = value;
        } else if (arg == "--scale") {
            if (!parseSmallCount(value, MaximumScale, o.scale))
                return bad("--scale needs a whole number from 1 to 16, got \"" + value + "\"");
        } else if (arg == "--threads") {
            if (!parseSmallCount(value, uint32_t(MaximumBands), o.threads))
                return bad("--threads needs a whole number from 1 to " + std::to_string(MaximumBands) +
                           ", got \"" + value + "\"");
        } else if (arg == "--window") {
            o.framedWindow = true;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--record") {
            if (value.empty()) return bad("--record needs a file name");
            o.recordPath = value;
        } else if (arg == "--play") {
            if (value.empty()) return bad("--play needs a file name");
            o.playPath = value;
        } else if (arg == "--from") {
            uint64_t frame = 0;
            if (value.size() > 10 || !parseDecimal(value, UINT32_MAX, frame) || frame < 1)
                return bad("--from needs a positive whole number, got \"" + value + "\"");
            o.fromFrame = uint32_t(frame);
        } else {
            return bad("unknown option \"" + arg + "\"");
        }
    }
    if (o.fromFrame != 0 && o.playPath.empty()) return bad("--from needs --play");
    return line;
}
