// Page table and navigation: which key leads where, when pages fade, the start of the show, and
// the page machine that runs each of these one frame at a time.
#include "presentation/presentation.h"

#include <cstring>

#include "presentation/page_document.h"
#include "presentation/page_visuals.h"
#include "presentation/show.h"
#include "raster/picture_ops.h"
#include "shell/keys.h"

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
constexpr int32_t FadeFrames = 32;

int32_t chooseTarget(const Presentation& p) {
    // D beats A, A and D beat W and S, W beats S; anything else takes the S target.
    if (p.frameKeys & (KeyAHeld | KeyDHeld)) return (p.frameKeys & KeyDHeld) ? p.nextPage : p.previousPage;
    return (p.frameKeys & KeyWHeld) ? p.upPage : p.downPage;
}

// The start of an update: the frame's keys and stamp, and whether they navigate.
void beginUpdate(Show& show) {
    Presentation& p = show.presentation;
    p.leftPage = p.PageNumber;
    p.leftPicture = BackgroundTable[p.leftPage];
    p.frameStamp = show.screen.frameCounter;
    p.frameKeys = show.screen.InputWord;
    const bool navigate =
        (p.frameKeys & NavigationKeys) != 0 || (p.leftPage == TitlePage && p.frameKeys != 0);
    p.effectFrame = 0;
    p.stage = navigate ? PageStage::Leave : PageStage::DrawFrame;
}

// After the page's exit effect: the target, the end on Esc, then a fade or the entry at once.
void navigate(Show& show) {
    Presentation& p = show.presentation;
    p.PageNumber = chooseTarget(p);
    if (p.frameKeys & KeyEscPressed) {
        if (p.PageNumber == IndexPage) {
            startDissolve(show);
            p.effectFrame = 0;
            p.stage = PageStage::Dissolve;
            return;
        }
        p.PageNumber = IndexPage;
    }
    show.screen.keepHeldKeys = 0;
    if (p.PageNumber == p.leftPage) {
        if (p.leftPage != IndexPage)
            enterPage(show, PageStage::DrawFrame);
        else
            p.stage = PageStage::DrawFrame;
    } else if (BackgroundTable[p.PageNumber] != p.leftPicture) {
        p.effectFrame = 0;
        p.stage = PageStage::Fade;
    } else {
        p.blockStyle = 0;
        enterPage(show, PageStage::DrawFrame);
    }
}

}  // namespace

void addNotice(Presentation& p, const char* line) {
    const size_t used = std::strlen(p.notice), length = std::strlen(line);
    if (used + length + 2 > sizeof p.notice) return;
    std::memcpy(p.notice + used, line, length);
    p.notice[used + length] = '\n';
    p.notice[used + length + 1] = 0;
}

void startPresentation(Show& show) {
    Presentation& p = show.presentation;
    openScreen(show.screen);
    p.holdMs += StartPauseMs;
    p.frameBuffer = show.screen.FrameBuffer;
    p.byteMap = show.screen.ByteMap;
    show.screen.keepHeldKeys = 0;
    p.PageNumber = TitlePage;
    enterPage(show, PageStage::Update);
}

void enterPage(Show& show, PageStage then) {
    Presentation& p = show.presentation;
    if (p.PageNumber == LandscapePageNumber) enterLandscape(p.landscape, show.screen);
    if (p.PageNumber == FigurePageNumber) enterFigurePage(p.figurePage);
    const PageTargets& t = PageTable[p.PageNumber];
    // The index page's D target is set by its own drawing, before any key is read.
    if (p.PageNumber != IndexPage) p.nextPage = t.next;
    p.previousPage = t.previous;
    p.upPage = t.up;
    p.downPage = t.down;
    p.afterEntry = then;
    if (BackgroundTable[p.PageNumber] != 0 && startPictureEntry(show)) {
        p.effectFrame = 0;
        p.stage = PageStage::WaveIn;  // the text follows the wave-in
        return;
    }
    readPageText(p, show.screen);
    p.stage = then;
}

void updatePresentation(Show& show) {
    Presentation& p = show.presentation;
    for (;;) {
        switch (p.stage) {
            case PageStage::Start:
                startPresentation(show);
                break;
            case PageStage::WaveIn:
                if (waveInFrame(show)) return;
                readPageText(p, show.screen);
                p.stage = p.afterEntry;
                break;
            case PageStage::Update:
                beginUpdate(show);
                break;
            case PageStage::Leave:
                if (leavePageFrame(show)) return;
                p.stage = PageStage::Navigate;
                break;
            case PageStage::Navigate:
                navigate(show);
                break;
            case PageStage::Fade:
                if (p.effectFrame < FadeFrames) {
                    fadeStep(p.frameBuffer);
                    p.effectFrame += 1;
                    return;
                }
                p.blockStyle = 0;
                enterPage(show, PageStage::DrawFrame);
                break;
            case PageStage::DrawFrame:
                drawPageFrame(show);
                p.stage = PageStage::Update;
                return;
            case PageStage::Dissolve:
                dissolveFrame(show);
                return;
            case PageStage::Ended:
                return;
        }
    }
}
