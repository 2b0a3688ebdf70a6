// The figure page's frame: report-view keys, the previous feet, kinematics, the pose sequence and
// the drawing, in that order, then the ergonomic assessment in the report views.
#include "figure/figure.h"

#include "ergonomics/assessment.h"
#include "figure/kinematics.h"
#include "figure/poses.h"
#include "shell/keys.h"
#include "shell/screen.h"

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

void updateFigure(Figure& figure) {
    const uint32_t input = InputWord;
    figure.inputCopy = input;
    figure.reportView = viewAfterArrows(figure.reportView, input);
    // The ankles as the previous frame left them (on a visit's first frame, the last visit's).
    segmentOrigin(figure, 75, figure.ErgonomicResults + PrevLeftFootMeasure);
    segmentOrigin(figure, 78, figure.ErgonomicResults + PrevRightFootMeasure);
    computeSegmentMatrices(figure);
    stepPoseSequence(figure);
    drawFigure(figure, screen.FrameBuffer);
    if (figure.reportView != 0) assessFigure(figure);
}
