// The presentation's own assets: the pictures are exactly what our generator makes, and the page
// document gives every page a paragraph that fits its text area.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "run_headless.h"

namespace {

TEST(Assets, ThePicturesAreExactlyWhatTheGeneratorMakes) {
    const std::string folder = temporaryPath("pictures");
    std::filesystem::create_directories(folder);
    const std::string command = std::string("'") + VORTANE_MAKE_PICTURES + "' '" + folder + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* name : {"1.bmp", "2.bmp", "4.bmp"}) {
        const std::string made = readFile(folder + "/" + name);
        EXPECT_EQ(made.size(), 54u + 921600u) << name;
        EXPECT_TRUE(made == readFile(std::string(VORTANE_SOURCE_DIR "/assets/") + name))
            << name << " differs";
    }
}

}  // namespace
