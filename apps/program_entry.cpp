// Start-up and the main loop. The loop has no exit of its own: the process ends in shutdown,
// reached through Esc on the index page or a request to close the window.
#include "apps/program_entry.h"

#include "presentation/presentation.h"
#include "shell/screen.h"

void runPresentation() {
    openScreen(screen);
    startPresentation(presentation);
    for (;;) {
        updatePresentation(presentation);
        presentFrame(screen);
    }
}
