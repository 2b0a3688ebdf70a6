// Page visuals and transitions: the wave-in, the tinted pictures, the title line, the index page,
// the title page's exit and the closing dissolve, each effect one frame a call.
#include "presentation/page_visuals.h"

#include <cstdio>

#include "fixmath/trig.h"
#include "landscape/landscape_page.h"
#include "presentation/figure_page.h"
#include "presentation/page_document.h"
#include "raster/automaton.h"
#include "raster/picture_ops.h"
#include "raster/text.h"

namespace {

constexpr int32_t WaveInFrames = 128;
constexpr int32_t TitleExitFrames = 32;
constexpr int32_t DissolveFrames = 48;
constexpr uint32_t IndexFramePauseMs = 15;

// The index page's one entry: its text row carries the highlight bar, and D leads to its page.
struct IndexEntry {
    int32_t row, page;
};
constexpr IndexEntry IndexTable = {15, 2};

constexpr int32_t TitleLineCell = 1215;   // row 15, column 15
constexpr int32_t CreditLineCell = 1220;  // row 15, column 20
constexpr char CreditLine[] = "Posted on the Vortane board ";

void tintWholePicture(Presentation& p, int32_t contrast, int32_t brightness) {
    tintedCopy(p.frameBuffer, p.PictureBuffer, PictureWidth, PictureHeight, 0, 0, 0, contrast, brightness);
}

void drawTitleLine(Screen& screen) {
    screen.TextCursor = TitleLineCell;
    drawText(screen, "VORTANE ", 1);
    drawText(screen, "FLUXA ", 4);
    drawText(screen, "PANORAMATICUS     ", 1);
    drawText(screen, "Ivo Marstal ", 0);
}

void drawIndexFrame(Show& show) {
    Presentation& p = show.presentation;
    p.nextPage = IndexTable.page;
    tintWholePicture(p, 32, 64);
    // The bar's blue pulses between 96 and 104 once every 64 frames.
    const int32_t blue = 100 + (sin1024(int32_t((p.frameStamp & 63) * 16)) >> 14);
    highlightBar(p.frameBuffer, p.byteMap, 380, 12, 320, 472 - 16 * IndexTable.row, 255, uint8_t(blue), 64,
                 64);
    drawPageText(p, show.screen);  // the document as the page's entry read it
    p.holdMs += IndexFramePauseMs;
    clearByteMap(show.screen);
    show.screen.TextCursor = CreditLineCell;
    drawText(show.screen, CreditLine, 1);
}

}  // namespace

bool startPictureEntry(Show& show) {
    Presentation& p = show.presentation;
    const uint8_t digit = BackgroundTable[p.PageNumber];
    const char* problem = loadPicture(p.PictureBuffer, PictureWidth, PictureHeight, char('0' + digit));
    if (problem && !(p.pictureProblemSaid & (1u << digit))) {
        // Said once a show; the page shows what a missing picture shows.
        char line[160];
        std::snprintf(line, sizeof line,
                      "%c.bmp %s: the page shows no picture (it draws 640 x 480, 24-bit, "
                      "uncompressed BMPs)",
                      char('0' + digit), problem);
        addNotice(p, line);
        p.pictureProblemSaid = uint8_t(p.pictureProblemSaid | (1u << digit));
    }
    if (p.PageNumber == TitlePage) return true;
    tintWholePicture(p, 64, 96);  // half contrast, three quarters brightness, behind the text
    reliefMap(p.byteMap, p.frameBuffer);
    return false;
}

bool waveInFrame(Show& show) {
    Presentation& p = show.presentation;
    if (p.effectFrame < WaveInFrames) {
        // The picture settles out of a diagonal wave whose amplitude falls from 256 to 2.
        const int32_t n = WaveInFrames - p.effectFrame;
        waveWarp(p.frameBuffer, p.PictureBuffer, 2 * n, int32_t((2 * show.screen.frameCounter) & 255));
        p.effectFrame += 1;
        return true;
    }
    copyPicture(p.frameBuffer, p.PictureBuffer);
    reliefMap(p.byteMap, p.frameBuffer);
    return false;
}

bool leavePageFrame(Show& show) {
    Presentation& p = show.presentation;
    if (p.PageNumber != TitlePage || p.effectFrame >= TitleExitFrames) return false;
    const int32_t i = p.effectFrame;
    tintWholePicture(p, 128 - 3 * i, 128 - 2 * i);
    p.effectFrame += 1;
    return true;
}

void drawPageFrame(Show& show) {
    Presentation& p = show.presentation;
    p.blockStyle = 0;
    switch (p.PageNumber) {
        case TitlePage:
            drawTitleLine(show.screen);
            break;
        case IndexPage:
            drawIndexFrame(show);
            break;
        case LandscapePageNumber:
            landscapeFrame(p.landscape, show.screen, show.random);
            break;
        case FigurePageNumber:
            p.holdMs += FigureFramePauseMs;
            figurePageFrame(p.figurePage, show.screen);
            break;
        default:
            break;  // text pages show what their entry drew
    }
}

void startDissolve(Show& show) {
    Presentation& p = show.presentation;
    tintWholePicture(p, 32, 64);
    randomGreyFill(p.PictureBuffer, PictureWidth, PictureHeight, 3, show.random);
}

void dissolveFrame(Show& show) {
    Presentation& p = show.presentation;
    automatonStep(p.PictureBuffer, PictureWidth, PictureHeight, int32_t(show.screen.frameCounter & 1));
    blendToward(p.frameBuffer, p.PictureBuffer);
    if (p.effectFrame & 32) fadeStep(p.frameBuffer);
    p.effectFrame += 1;
    if (p.effectFrame == DissolveFrames) p.stage = PageStage::Ended;
}
