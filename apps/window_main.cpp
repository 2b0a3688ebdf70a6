// vortane: the presentation in a desktop window. With no options it is the borderless 640 x 480
// window at (80, 60) and reads 0.htm and the pictures from the data folder (shell/files/data_folder.h);
// the options add a scale, a framed window, fullscreen and key scripts around it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "apps/program_entry.h"
#include "shell/files/data_folder.h"
#include "shell/files/output_file.h"
#include "shell/threads/band_threads.h"
#include "shell/window/key_session.h"
#include "shell/window/player.h"
#include "shell/window/window_options.h"

namespace {

Show show;  // the one show this program runs

}  // namespace

int main(int argc, char** argv) {
    const WindowCommandLine line = parseWindowOptions(argc - 1, argv + 1);
    switch (line.command) {
        case WindowCommand::Help:
            std::fputs(WindowHelpText, stdout);
            return 0;
        case WindowCommand::Version:
            std::puts("vortane " VORTANE_VERSION);
            return 0;
        case WindowCommand::BadOption:
            std::fprintf(stderr, "vortane: %s (see --help)\n", line.message.c_str());
            return 2;
        case WindowCommand::Run:
            break;
    }
    WindowOptions& o = windowOptions();
    o = line.options;
    std::error_code ec;
    o.startFolder = std::filesystem::current_path(ec).string();
    if (!o.directory.empty()) {
        std::filesystem::current_path(o.directory, ec);
        if (ec) {
            std::fprintf(stderr, "vortane: cannot work in \"%s\": %s (see --help)\n", o.directory.c_str(),
                         ec.message().c_str());
            return 2;
        }
    }
    // A recording over the script being played would destroy it before it is read.
    if (!o.playPath.empty() && !o.recordPath.empty() && files::sameFile(o.recordPath, o.playPath)) {
        std::fputs(
            "vortane: --record names the key script of --play; write it to another file (see --help)\n",
            stderr);
        return 2;
    }
    // Key scripts named on the command line are where they were named, wherever the data files are.
    openKeySession();
    if (o.directory.empty()) enterDataFolder("vortane", argv[0]);
    useBandThreads(o.threads != 0 ? int32_t(o.threads) : windowThreadsByDefault(processorCount()));
    playerPageProbe = [] { return show.presentation.PageNumber; };
    return runPresentation(show, "vortane");
}
