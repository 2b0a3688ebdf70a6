// The slide show: the page table, the pages' navigation targets and buffers, and the per-frame
// update that turns keys into page changes and has the current page drawn.
#pragma once
#include <cstdint>

#include "landscape/landscape_page.h"
#include "presentation/figure_page.h"
#include "shell/screen.h"

constexpr int32_t PageCount = 11;
constexpr int32_t TitlePage = 0, IndexPage = 1, LandscapePageNumber = 5, FigurePageNumber = 9;

struct Presentation {
    int32_t PageNumber;    // current page, 0..10
    int32_t nextPage;      // target of D
    int32_t previousPage;  // target of A
    int32_t upPage;        // target of W
    int32_t downPage;      // target of S, and of Esc alone
    uint8_t* frameBuffer;  // the Screen's FrameBuffer
    uint8_t* byteMap;      // the Screen's ByteMap
    uint32_t frameKeys;    // InputWord as read at the start of this update
    uint32_t frameStamp;   // frameCounter as read at the start of this update
    uint8_t TextBuffer[1840];
    uint8_t PictureBuffer[PictureBytes];  // the page's background picture, FrameBuffer layout
    uint8_t blockStyle;                   // text style of the next text block
    LandscapePage landscape;
    FigurePage figurePage;
};

extern Presentation presentation;  // the only Presentation

// The digit of each page's picture file ("1.bmp" ...), 0 for a page without a picture.
extern const uint8_t BackgroundTable[PageCount];

// Pauses, binds the Screen's buffers and enters the title page (which plays its wave-in).
void startPresentation(Presentation& p);
// One update: reads the keys, navigates (with the exit effect and the fade), draws the page.
void updatePresentation(Presentation& p);
// Makes PageNumber the shown page: scene reset, targets, picture, text.
void enterPage(Presentation& p);
