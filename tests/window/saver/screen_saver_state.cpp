// screen-saver-state: the X server's screen saver as the window tests see it from outside.
//   screen-saver-state timeout SECONDS   sets the server's screen saver timeout (0 switches it off)
//   screen-saver-state                   prints "on" (the screen is being saved), "off" (not yet:
//                                        the saver is armed or held off) or "disabled"
// A client that suspends the screen saver keeps it "off" however long the server is idle; once
// the suspension ends, an idle server longer than the timeout shows "on".
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "screen-saver-state: cannot open the display\n");
        return 2;
    }
    int eventBase = 0, errorBase = 0;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase)) {
        std::fprintf(stderr, "screen-saver-state: the server has no MIT-SCREEN-SAVER extension\n");
        return 2;
    }
    if (argc == 3 && std::strcmp(argv[1], "timeout") == 0) {
        XSetScreenSaver(display, std::atoi(argv[2]), 0, DefaultBlanking, DefaultExposures);
        XCloseDisplay(display);
        return 0;
    }
    if (argc != 1) {
        std::fprintf(stderr, "usage: screen-saver-state [timeout SECONDS]\n");
        return 2;
    }
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info || !XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) {
        std::fprintf(stderr, "screen-saver-state: the query failed\n");
        return 2;
    }
    const char* state = info->state == ScreenSaverOn    ? "on"
                        : info->state == ScreenSaverOff ? "off"
                                                        : "disabled";
    std::printf("%s\n", state);
    XFree(info);
    XCloseDisplay(display);
    return 0;
}
