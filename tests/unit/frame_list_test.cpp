// Tests of the frame lists of --hash and --dump: what the reader takes, what it refuses, and the
// writer's form of a list.
#include "shell/headless/frame_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using headless::FrameList;

std::vector<std::pair<uint64_t, uint64_t>> rangesOf(const FrameList& list) {
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    for (const headless::FrameRange& r : list.ranges) ranges.emplace_back(r.first, r.last);
    return ranges;
}

TEST(FrameList, ReadsItemsInTheirOrderAndWritesThemBack) {
    struct Case {
        const char* text;
        std::vector<std::pair<uint64_t, uint64_t>> ranges;
        const char* written;
    };
    const Case cases[] = {
        {"1,64,200-210", {{1, 1}, {64, 64}, {200, 210}}, "1,64,200-210"},
        {"10-20,15,3", {{10, 20}, {15, 15}, {3, 3}}, "10-20,15,3"},
        {"007-7,4294967295", {{7, 7}, {4294967295, 4294967295}}, "7,4294967295"},
    };
    for (const Case& c : cases) {
        FrameList list;
        std::string error;
        ASSERT_TRUE(headless::parseFrameList(c.text, list, error)) << c.text << ": " << error;
        EXPECT_EQ(rangesOf(list), c.ranges) << c.text;
        EXPECT_EQ(headless::formatFrameList(list), c.written) << c.text;
    }
}

// A refused list leaves nothing behind, however many items before the bad one were good.
TEST(FrameList, RefusesBadListsWhole) {
    for (const char* text :
         {"", ",", "1,,2", "1,2,0", "5-3", "1-", "-4", "1-2-3", "4294967296", "00000000001", "2, 3", "1,x"}) {
        FrameList list;
        list.ranges.push_back({9, 9});
        std::string error;
        EXPECT_FALSE(headless::parseFrameList(text, list, error)) << '"' << text << '"';
        EXPECT_TRUE(list.empty()) << '"' << text << '"';
        EXPECT_FALSE(error.empty()) << '"' << text << '"';
    }
}

}  // namespace
