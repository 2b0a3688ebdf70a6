// The data folder lookup: the first of the working folder, the program's own folder and the
// installed folder that holds 0.htm, and nothing when none does.
#include "shell/files/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

void touch(const fs::path& file) { std::ofstream(file) << "x"; }

// Sets an environment variable for one test and puts the old value back after.
class EnvironmentAt {
  public:
    EnvironmentAt(const char* name, const std::string& value) : name_(name) {
        const char* old = std::getenv(name);
        if (old != nullptr) saved_ = old, had_ = true;
        setenv(name, value.c_str(), 1);
    }
    ~EnvironmentAt() {
        if (had_)
            setenv(name_, saved_.c_str(), 1);
        else
            unsetenv(name_);
    }
    EnvironmentAt(const EnvironmentAt&) = delete;
    EnvironmentAt& operator=(const EnvironmentAt&) = delete;

  private:
    const char* name_;
    std::string saved_;
    bool had_ = false;
};

// What each of the three places holds: '-' nothing, 'h' a 0.htm, 'p' only the pictures, 'd' a
// folder named 0.htm.
struct LookupCase {
    const char* working;
    const char* own;
    const char* installed;
    int chosen;  // 0, 1, 2, or -1 for none
};

const char* const PlaceNames[3] = {"working", "own", "installed"};

const char* holdingName(const char* holds) {
    switch (*holds) {
        case 'h':
            return "page";
        case 'p':
            return "pictures";
        case 'd':
            return "page_dir";
        default:
            return "empty";
    }
}

// What each place holds, then the one taken: working_pictures_own_page_installed_empty_takes_own.
std::string lookupName(const LookupCase& c) {
    const char* holds[3] = {c.working, c.own, c.installed};
    std::string name;
    for (int i = 0; i < 3; ++i) name += std::string(PlaceNames[i]) + "_" + holdingName(holds[i]) + "_";
    return name + "takes_" + (c.chosen < 0 ? "none" : PlaceNames[c.chosen]);
}

void PrintTo(const LookupCase& c, std::ostream* out) {
    const char* holds[3] = {c.working, c.own, c.installed};
    for (int i = 0; i < 3; ++i) *out << PlaceNames[i] << ' ' << holdingName(holds[i]) << ", ";
    *out << "takes " << (c.chosen < 0 ? "none" : PlaceNames[c.chosen]);
}

class DataFolderLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(DataFolderLookup, TakesTheFirstPlaceThatHoldsThePageDocument) {
    const LookupCase& c = GetParam();
    const TemporaryFolder places[3];
    const char* holds[3] = {c.working, c.own, c.installed};
    std::vector<std::string> folders;
    for (int i = 0; i < 3; ++i) {
        const fs::path& folder = places[i].path();
        if (*holds[i] == 'h') touch(folder / "0.htm");
        if (*holds[i] == 'p') touch(folder / "1.bmp"), touch(folder / "2.bmp"), touch(folder / "4.bmp");
        if (*holds[i] == 'd') fs::create_directory(folder / "0.htm");
        folders.push_back(folder.string());
    }
    EXPECT_EQ(firstDataFolder(folders), c.chosen < 0 ? std::string() : folders[c.chosen]);
}

INSTANTIATE_TEST_SUITE_P(Places, DataFolderLookup,
                         ::testing::Values(LookupCase{"h", "h", "h", 0}, LookupCase{"h", "-", "-", 0},
                                           LookupCase{"-", "h", "h", 1}, LookupCase{"p", "h", "-", 1},
                                           LookupCase{"-", "-", "h", 2}, LookupCase{"d", "p", "h", 2},
                                           LookupCase{"-", "p", "-", -1}, LookupCase{"-", "-", "-", -1}),
                         [](const ::testing::TestParamInfo<LookupCase>& c) { return lookupName(c.param); });

TEST(DataFolderCandidates, WorkingThenOwnThenInstalled) {
    const WorkingFolder working;
    const TemporaryFolder installed;
    const EnvironmentAt data("VORTANE_DATA_DIR", installed.path().string());
    const std::vector<std::string> folders = dataFolderCandidates(nullptr);
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_TRUE(fs::equivalent(folders[0], working.path()));
    EXPECT_TRUE(fs::equivalent(folders[1], fs::canonical("/proc/self/exe").parent_path()));
    EXPECT_EQ(folders[2], installed.path().string());
}

TEST(DataFolderCandidates, EnterDataFolderWorksInTheChosenOne) {
    const WorkingFolder working;
    const TemporaryFolder installed;
    touch(installed.path() / "0.htm");
    const EnvironmentAt data("VORTANE_DATA_DIR", installed.path().string());
    enterDataFolder("test", nullptr);
    EXPECT_TRUE(fs::equivalent(fs::current_path(), installed.path()));
}

}  // namespace
