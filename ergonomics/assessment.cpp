// The order of the assessment: each step reads what the steps before it wrote.
#include "ergonomics/assessment.h"

#include "ergonomics/footsteps.h"
#include "ergonomics/niosh.h"
#include "ergonomics/posture.h"
#include "ergonomics/psychophysical.h"
#include "ergonomics/report.h"
#include "ergonomics/task.h"

void assessFigure(Screen& screen, Figure& figure, uint32_t input, int32_t reportView,
                  ErgonomicResults& measures) {
    analysePosture(figure, measures);
    trackFootsteps(figure, input, measures);
    describeLiftingTask(measures);
    ratePopulationShare(measures);
    rateLiftingTask(measures);
    describeWorker(measures);
    drawReportLines(screen, measures, reportView);
}
