// Page visuals and transitions. The frame counts of every effect are final; the pictures, text
// and dissolve drawing arrive with the raster toolkit.
#include "presentation/page_visuals.h"

#include "figure/figure.h"
#include "landscape/landscape_page.h"
#include "shell/platform.h"

namespace {
constexpr int32_t WaveInFrames = 128;
constexpr int32_t TitleExitFrames = 32;
constexpr int32_t DissolveFrames = 48;
constexpr uint32_t IndexFramePauseMs = 15;
constexpr uint32_t FigureFramePauseMs = 9;
constexpr int32_t IndexEntryTarget = 2;  // the index page's one entry leads to page 2
}  // namespace

void pictureEntryEffect(Presentation& p) {
    if (p.PageNumber == TitlePage) {
        for (int32_t n = WaveInFrames; n >= 1; --n) presentFrame(screen);
    }
}

void leavePage(Presentation& p) {
    if (p.PageNumber != TitlePage) return;
    for (int32_t i = 0; i < TitleExitFrames; ++i) presentFrame(screen);
}

void drawPageFrame(Presentation& p) {
    p.blockStyle = 0;
    switch (p.PageNumber) {
        case IndexPage:
            p.nextPage = IndexEntryTarget;
            readPageText(p);
            platform::sleepMs(IndexFramePauseMs);
            clearByteMap(screen);
            break;
        case LandscapePageNumber:
            landscapeFrame(p.landscape);
            break;
        case FigurePage:
            platform::sleepMs(FigureFramePauseMs);
            clearFrame(screen);
            updateFigure(p.figure);
            p.figure.reportView = int32_t((screen.frameCounter >> 8) % 3);
            setFigureCamera(p.figure, 0, 20, 30);
            break;
        default:
            break;
    }
}

void finalDissolve(Presentation&) {
    for (int32_t i = 0; i < DissolveFrames; ++i) presentFrame(screen);
    shutdown(screen);
}

void readPageText(Presentation&) {}
