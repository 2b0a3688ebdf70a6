// The order of the assessment: each step reads what the steps before it wrote.
#include "ergonomics/assessment.h"

#include "ergonomics/footsteps.h"
#include "ergonomics/niosh.h"
#include "ergonomics/posture.h"
#include "ergonomics/psychophysical.h"
#include "ergonomics/report.h"
#include "ergonomics/task.h"
#include "shell/screen.h"

AssessmentRecord lastAssessment;

void drawErgonomicReport(Figure& figure) { drawReportLines(figure.ErgonomicResults, figure.reportView); }

void assessFigure(Figure& figure) {
    analysePosture(figure);
    trackFootsteps(figure);
    describeLiftingTask(figure);
    ratePopulationShare(figure.ErgonomicResults);
    rateLiftingTask(figure.ErgonomicResults);
    describeWorker(figure);
    drawErgonomicReport(figure);
    lastAssessment = {screen.frameCounter, figure.reportView, 1};
}
