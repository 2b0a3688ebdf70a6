// Noticing that another client destroyed the window, through Xlib's error handler and the
// window's DestroyNotify. Without X11 there is nothing to watch.
#include "shell/sdl/window_watch.h"

#ifdef VORTANE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace {

bool gone;

#ifdef VORTANE_X11
::Window watched;
int (*previousHandler)(Display*, XErrorEvent*);

int noteError(Display* server, XErrorEvent* error) {
    if (watched != 0 && error->resourceid == watched &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        gone = true;
        return 0;
    }
    return previousHandler ? previousHandler(server, error) : 0;
}
#endif

}  // namespace

void watchWindow(SDL_Window* window) {
    gone = false;
#ifdef VORTANE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    watched = info.info.x11.window;
    previousHandler = XSetErrorHandler(noteError);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#else
    (void)window;
#endif
}

void noteDestroyed(const SDL_Event& event) {
#ifdef VORTANE_X11
    if (event.type != SDL_SYSWMEVENT || watched == 0 || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == watched) gone = true;
#else
    (void)event;
#endif
}

bool windowGone() { return gone; }

void stopWatching() {
#ifdef VORTANE_X11
    if (watched == 0) return;
    XSetErrorHandler(previousHandler);
    watched = 0;
#endif
}
