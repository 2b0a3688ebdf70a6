// What the desktop window program was asked for on its command line: the view, the scale, and the
// key scripts to record or play. The window program fills windowOptions() before the program entry
// runs; a window backend reads it in openWindow.
#pragma once
#include <cstdint>
#include <string>

struct WindowOptions {
    uint32_t scale = 1;         // --scale: window of scale x 640 by scale x 480, nearest neighbour
    bool framedWindow = false;  // --window: the system's frame, resizable, picture scaled to fit
    bool fullscreen = false;    // --fullscreen: start in the fullscreen view
    uint32_t threads = 0;       // --threads: threads the landscape is drawn on; 0: windowThreadsByDefault
    std::string directory;      // -C: the folder to work in
    std::string recordPath;     // --record: every key event of the session as a key script
    std::string playPath;       // --play: a key script played until a key of the keyboard takes over
    uint32_t fromFrame = 0;     // --from: with --play, the first frame shown (0: from the first)
    std::string startFolder;    // the folder the program was started in, where screenshots go
};

WindowOptions& windowOptions();

// The threads a window draws the landscape on when --threads does not say: the processors, at most 2.
int32_t windowThreadsByDefault(int32_t processors);

// What the command line asks the program to do.
enum class WindowCommand { Run, Help, Version, BadOption };

struct WindowCommandLine {
    WindowCommand command = WindowCommand::Run;
    WindowOptions options;
    std::string message;  // for BadOption: one line naming the option, without the program's name
};

// Reads the arguments after the program name. Never touches the file system.
WindowCommandLine parseWindowOptions(int argc, const char* const* argv);

// The text of --help.
extern const char* const WindowHelpText;
