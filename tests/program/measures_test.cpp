// The ergonomic measures as vortane-headless records them: one JSON line per assessed frame of the
// figure page, with the view it used, and the fixed lifting task's results.
#include <gtest/gtest.h>

#include <sstream>

#include "run_headless.h"

namespace {

struct MeasuresLine {
    uint32_t frame = 0;
    int view = -1;
    std::vector<long> measures;
};

// Reads {"frame": N, "view": V, "measures": [m0, ..., m101]} lines.
std::vector<MeasuresLine> readMeasures(const std::string& text) {
    std::vector<MeasuresLine> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        MeasuresLine m;
        if (std::sscanf(line.c_str(), "{\"frame\": %u, \"view\": %d, \"measures\": [", &m.frame, &m.view) !=
            2)
            break;
        std::istringstream values(line.substr(line.find('[') + 1));
        long v;
        char separator;
        while (values >> v) {
            m.measures.push_back(v);
            values >> separator;
        }
        lines.push_back(m);
    }
    return lines;
}

TEST(Measures, EveryAssessedFrameIsRecordedWithItsView) {
    const std::string path = temporaryPath("measures.jsonl");
    const HeadlessRun run = runHeadless(readFile(VORTANE_SOURCE_DIR "/tests/scripts/figure.keys"),
                                        {"--measures", path, "--frames", "1790"});
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<MeasuresLine> lines = readMeasures(readFile(path));
    ASSERT_FALSE(lines.empty());
    // The view follows the frame counter of the update before: view 1 from frame 1026 on.
    EXPECT_EQ(lines.front().frame, 1026u);
    EXPECT_EQ(lines.front().view, 1);
    uint32_t previous = 0;
    bool sawView2 = false, sawShiftedFrame = false;
    for (const MeasuresLine& m : lines) {
        ASSERT_EQ(m.measures.size(), 102u) << "frame " << m.frame;
        ASSERT_GT(m.frame, previous);
        previous = m.frame;
        EXPECT_EQ(run.page[m.frame], 9) << "frame " << m.frame;
        EXPECT_TRUE(m.view == 1 || m.view == 2) << "frame " << m.frame;
        sawView2 |= m.view == 2;
        sawShiftedFrame |= m.frame == 1601 && m.view == 1;  // Right in view 0
        // The fixed task: population share, NIOSH limits and indices, worker.
        const std::vector<long> task(m.measures.begin() + 86, m.measures.end());
        const std::vector<long> expected = {2,   26,  119, 81, 357, 243, 108, 83,
                                            181, 236, 35,  90, 0,   0,   0,   800};
        EXPECT_EQ(task, expected) << "frame " << m.frame;
    }
    EXPECT_TRUE(sawView2);
    EXPECT_TRUE(sawShiftedFrame);
}

}  // namespace
