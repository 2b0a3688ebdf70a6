// Golden traces: each key script in tests/scripts is replayed and compared frame by frame with
// its trace in tests/golden (the page of every frame, the hash of the frames the script's
// "# hash-frames:" line lists), on every number of threads of ThreadCounts.
// tools/update-golden regenerates them on purpose.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>

#include "run_headless.h"

namespace {

struct GoldenLine {
    uint32_t frame;
    int page;
    std::string hash;  // empty where the frame's picture is not pinned
};

std::vector<GoldenLine> readGolden(const std::string& path) {
    std::vector<GoldenLine> lines;
    std::istringstream in(readFile(path));
    std::string text;
    while (std::getline(in, text)) {
        GoldenLine g{};
        std::istringstream fields(text);
        fields >> g.frame >> g.page >> g.hash;
        lines.push_back(g);
    }
    return lines;
}

std::vector<std::string> goldenNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(VORTANE_SOURCE_DIR "/tests/golden"))
        if (entry.path().extension() == ".trace") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// One thread, even splits, an odd one and more bands than most machines have cores.
constexpr int ThreadCounts[] = {1, 2, 3, 4, 7};

class GoldenTrace : public ::testing::TestWithParam<std::tuple<std::string, int>> {};

TEST_P(GoldenTrace, ReplaysFrameForFrame) {
    const auto& [name, threads] = GetParam();
    const std::vector<GoldenLine> golden = readGolden(VORTANE_SOURCE_DIR "/tests/golden/" + name + ".trace");
    const std::string script = readFile(VORTANE_SOURCE_DIR "/tests/scripts/" + name + ".keys");
    const size_t listAt = script.find("# hash-frames: ");
    ASSERT_NE(listAt, std::string::npos) << "the script names no frames to pin";
    const size_t listStart = listAt + 15;
    const std::string frames = script.substr(listStart, script.find('\n', listStart) - listStart);
    const HeadlessRun run =
        runHeadless(script, {"--hash-frames", frames, "--threads", std::to_string(threads)});
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.lastFrame(), golden.size()) << "the run ended at another frame";
    int differing = 0;
    for (const GoldenLine& g : golden) {
        ASSERT_EQ(g.frame, &g - golden.data() + 1u);
        EXPECT_EQ(run.page[g.frame], g.page) << "page of frame " << g.frame;
        if (run.hash[g.frame] != g.hash && ++differing <= 10)
            ADD_FAILURE() << "picture of frame " << g.frame << " differs";
    }
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Scripts, GoldenTrace,
                         ::testing::Combine(::testing::ValuesIn(goldenNames()),
                                            ::testing::ValuesIn(ThreadCounts)),
                         [](const ::testing::TestParamInfo<GoldenTrace::ParamType>& run) {
                             return std::get<0>(run.param) + "_on_" + std::to_string(std::get<1>(run.param)) +
                                    "_threads";
                         });

}  // namespace
