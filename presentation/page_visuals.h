// What each page looks like: picture entry, per-frame drawing, the title page's exit and the
// closing dissolve. Every effect is a loop of whole frames shown through presentFrame.
#pragma once
#include "presentation/presentation.h"

// Brings the page's picture on screen (the wave-in on the title page, a tinted copy elsewhere).
void pictureEntryEffect(Presentation& p);
// The exit effect of the page being left (only the title page has one: 32 darkening frames).
void leavePage(Presentation& p);
// Draws the current page for this update.
void drawPageFrame(Presentation& p);
// The 48-frame closing dissolve; ends the process.
[[noreturn]] void finalDissolve(Presentation& p);
