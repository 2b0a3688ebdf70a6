// The slide show: the page table, the pages' navigation targets and buffers, and the page machine
// that turns keys into page changes and draws the current page, one frame at a time.
#pragma once
#include <cstdint>

#include "landscape/landscape_page.h"
#include "presentation/figure_page.h"
#include "shell/screen.h"

constexpr int32_t PageCount = 11;
constexpr int32_t TitlePage = 0, IndexPage = 1, LandscapePageNumber = 5, FigurePageNumber = 9;

// What the page machine does with the next frame. Effects that span frames are stages of their own,
// so every frame is one call; Start is 0, the state of a show that has not begun.
enum class PageStage : uint8_t {
    Start,      // the pause before the first frame, then the title page's entry
    Update,     // an update: the frame's keys, navigation, the page's drawing
    Leave,      // the exit effect of the page being left (the title page's 32 frames)
    Navigate,   // the target chosen, the end on Esc, the fade or the entry
    Fade,       // 32 frames of fading to black between pages with different pictures
    WaveIn,     // the title page's 128 wave-in frames, then the rest of its entry
    DrawFrame,  // the current page's frame
    Dissolve,   // the 48 frames of the closing dissolve
    Ended,      // the dissolve's last frame has been shown: nothing follows
};

// The page document as the last page entry read it; 1 MB is far beyond any real document.
constexpr uint32_t PageDocumentLimit = 1u << 20;
struct PageDocument {
    uint32_t length;
    char text[PageDocumentLimit];
};

// What the show has to say to its user since the last step, in lines: a picture or the page document
// that could not be used. Empty when there is nothing.
constexpr size_t NoticeBytes = 512;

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
    // The page machine.
    PageStage stage;       // what the next frame begins with
    PageStage afterEntry;  // where a page entry goes on once its picture is on screen
    int32_t effectFrame;   // frames of the running effect drawn so far
    int32_t leftPage;      // the page an update's navigation leaves
    uint8_t leftPicture;   // and its picture digit
    uint32_t holdMs;       // the pauses made while drawing the frame, to wait before it is shown
    PageDocument document;
    char notice[NoticeBytes];    // lines for the program to show, one '\n' after each
    uint8_t pictureProblemSaid;  // a bit for each picture digit whose problem has been said
    uint8_t documentProblemSaid;
};

// Adds one line to the notice; lines that do not fit are left out.
void addNotice(Presentation& p, const char* line);

// The digit of each page's picture file ("1.bmp" ...), 0 for a page without a picture.
extern const uint8_t BackgroundTable[PageCount];

// The pause before the first frame.
constexpr uint32_t StartPauseMs = 976;

struct Show;  // presentation/show.h

// Resets the Screen, makes the pause before the first frame, binds the Screen's buffers and enters
// the title page (whose wave-in then takes 128 frames).
void startPresentation(Show& show);
// Advances the page machine until the next frame is in the FrameBuffer: an effect's next frame,
// or one update (reads the keys, navigates, draws the page).
void updatePresentation(Show& show);
// Makes PageNumber the shown page: scene reset, targets, picture, text; then the machine goes on
// with `then` (at once, or after the title page's wave-in).
void enterPage(Show& show, PageStage then);
