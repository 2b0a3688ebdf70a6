// Started without -C, vortane-headless reads the presentation's files from the first folder that
// holds 0.htm: the working folder, its own folder, the installed one ($VORTANE_DATA_DIR here). Only
// the chosen folder holds them, so frame 200 (the settled title page over its picture) shows where
// they were read. With none, one line on standard error names the three, and the run still ends well.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>

#include "run_headless.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct PlaceCase {
    const char* holder;  // "working", "own", "installed" or "" for none
};

std::string holderName(const PlaceCase& c) { return *c.holder == '\0' ? "none" : c.holder; }

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << holderName(c); }

class DataFolderRun : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(DataFolderRun, ReadsTheFilesOfTheFirstFolderThatHoldsThem) {
    const std::string holder = GetParam().holder;
    const TemporaryFolder own("vortane-own"), installed("vortane-installed");
    const WorkingFolder working("vortane-working");
    const fs::path program = own.path() / "vortane-headless";
    fs::copy_file(VORTANE_HEADLESS, program);
    const std::map<std::string, fs::path> places = {
        {"working", working.path()}, {"own", own.path()}, {"installed", installed.path()}};
    if (!holder.empty())
        for (const char* name : {"0.htm", "1.bmp", "2.bmp", "4.bmp"})
            fs::copy_file(fs::path(VORTANE_SOURCE_DIR "/assets") / name, places.at(holder) / name);
    const std::vector<std::string> arguments = {"--frames",  "200",           "--trace",
                                                "run.trace", "--hash-frames", "200"};
    setenv("VORTANE_DATA_DIR", installed.path().c_str(), 1);
    const HeadlessRun run = runProgramRaw(program.string(), arguments);
    unsetenv("VORTANE_DATA_DIR");
    std::vector<std::string> reference = arguments;
    reference.insert(reference.begin(), {"-C", VORTANE_SOURCE_DIR "/assets"});
    reference[5] = temporaryPath("reference.trace");
    ASSERT_EQ(runHeadlessRaw(reference).status, 0);

    EXPECT_EQ(run.status, 0) << run.errors;
    const std::string trace = readFile((working.path() / "run.trace").string());
    const std::string expected = readFile(reference[5]);
    ASSERT_FALSE(expected.empty());
    if (holder.empty()) {
        EXPECT_NE(trace, expected) << "the frames show pictures that no folder holds";
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        for (const auto& [name, folder] : places)
            EXPECT_NE(run.errors.find(folder.string()), std::string::npos) << name << ": " << run.errors;
    } else {
        EXPECT_EQ(trace, expected) << "the files in the " << holder << " folder were not read";
        EXPECT_EQ(run.errors, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Places, DataFolderRun,
                         ::testing::Values(PlaceCase{"working"}, PlaceCase{"own"}, PlaceCase{"installed"},
                                           PlaceCase{""}),
                         [](const ::testing::TestParamInfo<PlaceCase>& c) { return holderName(c.param); });

}  // namespace
