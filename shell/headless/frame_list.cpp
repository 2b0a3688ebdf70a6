// Parsing and lookup of frame lists.
#include "shell/headless/frame_list.h"

#include "shell/decimal_number.h"

namespace headless {

namespace {

// A frame number from 1 to 4294967295, in at most ten digits.
bool parseFrameNumber(std::string_view text, uint64_t& value) {
    return text.size() <= 10 && parseDecimal(text, UINT32_MAX, value) && value >= 1;
}

}  // namespace

bool FrameList::contains(uint64_t frame) const {
    for (const FrameRange& r : ranges)
        if (frame >= r.first && frame <= r.last) return true;
    return false;
}

// A range that straddles `last` is cut rather than dropped: with `last` 205, "1,64,200-210" leaves
// 206-210.
FrameList FrameList::after(uint64_t last) const {
    FrameList later;
    for (const FrameRange& r : ranges)
        if (r.last > last) later.ranges.push_back({r.first > last ? r.first : last + 1, r.last});
    return later;
}

uint64_t FrameList::count() const {
    uint64_t frames = 0;
    // Both ends are inclusive, hence the + 1: 200-210 adds 11.
    for (const FrameRange& r : ranges) frames += r.last - r.first + 1;
    return frames;
}

std::string formatFrameList(const FrameList& list) {
    std::string text;
    for (const FrameRange& r : list.ranges) {
        if (!text.empty()) text += ',';
        text += std::to_string(r.first);
        if (r.last != r.first) text += '-' + std::to_string(r.last);
    }
    return text;
}

bool parseFrameList(std::string_view text, FrameList& list, std::string& error) {
    list.ranges.clear();
    if (text.empty()) {
        error = "the frame list is empty";
        return false;
    }
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        const std::string_view item = text.substr(start, comma - start);
        const size_t dash = item.find('-');
        FrameRange r{};
        bool ok;
        if (dash == std::string_view::npos) {
            ok = parseFrameNumber(item, r.first);
            r.last = r.first;
        } else {
            ok = parseFrameNumber(item.substr(0, dash), r.first) &&
                 parseFrameNumber(item.substr(dash + 1), r.last) && r.first <= r.last;
        }
        if (!ok) {
            list.ranges.clear();
            error = "bad frame list item \"" + std::string(item) +
                    "\" (expected N or FIRST-LAST, positive whole numbers)";
            return false;
        }
        list.ranges.push_back(r);
        start = comma + 1;
    }
    return true;
}

}  // namespace headless
