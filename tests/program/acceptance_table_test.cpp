// The acceptance table in the sources is exactly what its generator writes, byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "run_headless.h"

namespace {

TEST(AcceptanceTable, TheCommittedTableIsExactlyWhatTheGeneratorWrites) {
    const std::string made = temporaryPath("acceptance_table.cpp");
    const std::string command = std::string("'") + VORTANE_MAKE_ACCEPTANCE_TABLE + "' '" + made + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string generated = readFile(made);
    const std::string committed = readFile(VORTANE_SOURCE_DIR "/ergonomics/acceptance_table.cpp");
    ASSERT_GT(generated.size(), 16140u * 3);
    EXPECT_TRUE(generated == committed)
        << "ergonomics/acceptance_table.cpp differs from the output of make_acceptance_table; run the "
           "generator again rather than editing the table";
}

}  // namespace
