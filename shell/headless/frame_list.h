// Frame lists such as "1,64,200-210": which frames a run dumps.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace headless {

struct FrameRange {
    uint64_t first, last;  // inclusive
};

struct FrameList {
    std::vector<FrameRange> ranges;
    bool contains(uint64_t frame) const;
    bool empty() const { return ranges.empty(); }
};

// Parses comma-separated frame numbers and ranges FIRST-LAST (positive whole numbers,
// FIRST <= LAST, at most 4294967295). Returns false and a message on a bad list.
bool parseFrameList(std::string_view text, FrameList& list, std::string& error);

}  // namespace headless
