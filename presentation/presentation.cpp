// Page table and navigation: which key leads where, when pages fade, and the start of the show.
#include "presentation/presentation.h"

#include "presentation/page_document.h"
#include "presentation/page_visuals.h"
#include "raster/picture_ops.h"
#include "shell/keys.h"
#include "shell/platform.h"

Presentation presentation;

const uint8_t BackgroundTable[PageCount] = {1, 1, 2, 2, 2, 0, 2, 2, 2, 0, 4};

namespace {

struct PageTargets {
    int32_t next, previous, up, down;  // D, A, W, S
};

const PageTargets PageTable[PageCount] = {
    {5, 5, 5, 5},  // title page: every key leads to the landscape
    {2, 1, 1, 1},  // index page: D's target comes from the index entry each frame
    {3, 1, 1, 3},   {4, 2, 2, 4}, {5, 3, 3, 5}, {6, 4, 4, 6},    // landscape
    {7, 5, 5, 7},   {8, 6, 6, 8}, {9, 7, 7, 9}, {10, 8, 8, 10},  // figure
    {10, 9, 9, 10},
};

constexpr uint32_t NavigationKeys = KeyEscPressed | KeyAHeld | KeyDHeld | KeyWHeld | KeySHeld;
constexpr uint32_t FadeFrames = 32;

int32_t chooseTarget(const Presentation& p) {
    // D beats A, A and D beat W and S, W beats S; anything else takes the S target.
    if (p.frameKeys & (KeyAHeld | KeyDHeld)) return (p.frameKeys & KeyDHeld) ? p.nextPage : p.previousPage;
    return (p.frameKeys & KeyWHeld) ? p.upPage : p.downPage;
}

void fadeToBlack(Presentation& p) {
    for (uint32_t i = 0; i < FadeFrames; ++i) {
        fadeStep(p.frameBuffer);
        presentFrame(screen);
    }
}

}  // namespace

void startPresentation(Presentation& p) {
    platform::sleepMs(976);
    p.frameBuffer = screen.FrameBuffer;
    p.byteMap = screen.ByteMap;
    screen.keepHeldKeys = 0;
    p.PageNumber = TitlePage;
    enterPage(p);
}

void enterPage(Presentation& p) {
    if (p.PageNumber == LandscapePageNumber) enterLandscape(p.landscape);
    if (p.PageNumber == FigurePageNumber) enterFigurePage(p.figurePage);
    const PageTargets& t = PageTable[p.PageNumber];
    // The index page's D target is set by its own drawing, before any key is read.
    if (p.PageNumber != IndexPage) p.nextPage = t.next;
    p.previousPage = t.previous;
    p.upPage = t.up;
    p.downPage = t.down;
    if (BackgroundTable[p.PageNumber] != 0) pictureEntryEffect(p);
    readPageText(p);
}

void updatePresentation(Presentation& p) {
    const int32_t left = p.PageNumber;
    const uint8_t oldPicture = BackgroundTable[left];
    p.frameStamp = screen.frameCounter;
    p.frameKeys = InputWord;
    const bool navigate = (p.frameKeys & NavigationKeys) != 0 || (left == TitlePage && p.frameKeys != 0);
    if (navigate) {
        leavePage(p);
        p.PageNumber = chooseTarget(p);
        if (p.frameKeys & KeyEscPressed) {
            if (p.PageNumber == IndexPage) finalDissolve(p);
            p.PageNumber = IndexPage;
        }
        screen.keepHeldKeys = 0;
        if (p.PageNumber == left) {
            if (left != IndexPage) enterPage(p);
        } else {
            if (BackgroundTable[p.PageNumber] != oldPicture) fadeToBlack(p);
            p.blockStyle = 0;
            enterPage(p);
        }
    }
    drawPageFrame(p);
}
