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
    // The frames of the list after `last`, in the list's order.
    FrameList after(uint64_t last) const;
    // The number of frames the list names, a frame named twice counted twice.
    uint64_t count() const;
};

// The list as it is written: "1,64,200-210".
std::string formatFrameList(const FrameList& list);

// Parses comma-separated frame numbers and ranges FIRST-LAST (positive whole numbers,
// FIRST <= LAST, at most 4294967295), keeping their order. Returns false, an empty list and a
// message on a bad list, an empty one included.
bool parseFrameList(std::string_view text, FrameList& list, std::string& error);

}  // namespace headless
