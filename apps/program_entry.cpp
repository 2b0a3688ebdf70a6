// The programs' loop: the core advances one frame a step and the backend presents, waits and pumps.
#include "apps/program_entry.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "shell/platform.h"

int runPresentation(Show& show, const char* program) {
    platform::openWindow();
    startShow(show);
    std::vector<KeyChange> keys;
    keys.reserve(64);
    for (;;) {
        const ShowFrame f = stepShow(show, keys.data(), uint32_t(keys.size()));
        keys.clear();
        // A picture or page document the show could not use: one line each, on standard error.
        for (const char* line = f.notice; line && *line;) {
            const char* end = std::strchr(line, '\n');
            std::fprintf(stderr, "%s: %.*s\n", program, int(end ? end - line : std::strlen(line)), line);
            line = end ? end + 1 : nullptr;
        }
        platform::hold(f.holdMs);
        platform::showPicture(f.picture, f.frame);
        if (f.ended) break;
        // A request to close the window ends the show as the dissolve does. While the player holds
        // the frame on screen (paused) the pump goes on without a step: the keys it gathers reach
        // the next step, as if pressed while this frame was shown.
        bool close = platform::pumpEvents(f.frame, keys);
        while (!close && platform::holdsFrame()) close = platform::pumpEvents(f.frame, keys);
        if (close) break;
    }
    return platform::closeWindow();
}
