// The figure page's frame: the figure's steps and the assessment's, in the order each reads what
// the one before it left.
#include "presentation/figure_page.h"

#include "ergonomics/assessment.h"
#include "ergonomics/footsteps.h"
#include "figure/kinematics.h"
#include "figure/poses.h"
#include "shell/keys.h"

namespace {

// An arrow key shifts the view for the frame it arrives in: Right and Down to the next view, Left
// and Up to the previous; Right beats Left, Up beats Down, and left-right beats up-down.
int32_t viewAfterArrows(int32_t view, uint32_t input) {
    int32_t step;
    if (input & (KeyLeftHeld | KeyRightHeld)) {
        step = (input & KeyRightHeld) ? 1 : 2;
    } else if (input & (KeyUpHeld | KeyDownHeld)) {
        step = (input & KeyUpHeld) ? 2 : 1;
    } else {
        return view;
    }
    return (view + step) % 3;
}

}  // namespace

void enterFigurePage(FigurePage& page) {
    resetFigure(page.figure);
    restartMeasures(page.measures);
    page.reportView = 0;
}

void updateFigurePage(FigurePage& page, Screen& screen) {
    const uint32_t input = screen.InputWord;
    page.reportView = viewAfterArrows(page.reportView, input);
    // The ankles as the previous frame left them (on a visit's first frame, the last visit's).
    recordPreviousFeet(page.figure, page.measures);
    computeSegmentMatrices(page.figure);
    if (stepPoseSequence(page.figure)) recordTaskStart(page.figure, page.measures);
    drawFigure(page.figure, screen.FrameBuffer);
    if (page.reportView == 0) return;
    assessFigure(screen, page.figure, input, page.reportView, page.measures);
    page.lastAssessment = {screen.frameCounter, page.reportView, 1};
}

void figurePageFrame(FigurePage& page, Screen& screen) {
    clearFrame(screen);
    updateFigurePage(page, screen);
    // The view follows the frame counter; an arrow key moves it for the frames its press arrives in.
    page.reportView = int32_t((screen.frameCounter >> 8) % 3);
    setFigureCamera(page.figure, 0, 20, 30);
}
