// A window destroyed by another client (xdotool windowclose, a window manager's kill) ends the
// show as a close request does. SDL gives no event for it, and where it draws through X11 the next
// call that touches the window fails with BadWindow or BadDrawable, which Xlib's default handler
// turns into exit 1. Kept apart from the backend: the X11 headers name a Screen of their own.
#pragma once
#include <SDL.h>

// Watches `window` where SDL draws it through X11: from then on a BadWindow or BadDrawable error
// naming it is noted rather than fatal; every other error goes to the handler set before.
void watchWindow(SDL_Window* window);
// Notes the window's DestroyNotify, which may come before any error does.
void noteDestroyed(const SDL_Event& event);
// Whether the window has been destroyed by another client: nothing more may be drawn in it.
bool windowGone();
// Gives the X error handler back, before a window that is still there is destroyed.
void stopWatching();
