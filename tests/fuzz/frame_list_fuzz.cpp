// Fuzz target for the frame-list reader: any bytes as a list. A list it takes has one range per
// item, each within 1..4294967295 and in order; written out it reads back as the same list and is
// then written the same way; its lookups agree with its ranges. A list it refuses gives a message.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/headless/frame_list.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "frame_list_fuzz: %s\n", what);
    std::abort();
}

bool sameRanges(const headless::FrameList& a, const headless::FrameList& b) {
    if (a.ranges.size() != b.ranges.size()) return false;
    for (size_t i = 0; i < a.ranges.size(); ++i)
        if (a.ranges[i].first != b.ranges[i].first || a.ranges[i].last != b.ranges[i].last) return false;
    return true;
}

// Whether any range holds `frame`, counted here from the ranges themselves.
bool held(const headless::FrameList& list, uint64_t frame) {
    for (const headless::FrameRange& r : list.ranges)
        if (r.first <= frame && frame <= r.last) return true;
    return false;
}

// The frames around each range's ends, and 0, are where a lookup can go wrong. Every lookup walks
// the whole list: those of the first ranges and the last one keep a long list's run short.
void checkLookups(const headless::FrameList& list) {
    constexpr size_t ProbedRanges = 8;
    uint64_t frames = 0;
    for (const headless::FrameRange& r : list.ranges) frames += r.last - r.first + 1;
    if (list.count() != frames) fail("count() differs from the ranges");
    for (size_t i = 0; i < list.ranges.size(); ++i) {
        if (i >= ProbedRanges && i + 1 != list.ranges.size()) continue;
        const headless::FrameRange& r = list.ranges[i];
        for (const uint64_t frame : {r.first - 1, r.first, r.last, r.last + 1}) {
            if (list.contains(frame) != held(list, frame)) fail("contains() differs from the ranges");
            // after(frame) keeps exactly the frames past `frame`, in the list's order.
            const headless::FrameList later = list.after(frame);
            uint64_t laterFrames = 0;
            for (const headless::FrameRange& l : list.ranges)
                if (l.last > frame) laterFrames += l.last - (l.first > frame ? l.first : frame + 1) + 1;
            if (later.count() != laterFrames) fail("after() lost or added frames");
            for (const headless::FrameRange& l : later.ranges) {
                if (l.first <= frame || l.first > l.last) fail("after() kept a frame that is not later");
            }
            if (later.contains(frame)) fail("after() kept the frame itself");
        }
    }
    if (list.contains(0)) fail("a list holds frame 0");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    headless::FrameList list;
    list.ranges.push_back({7, 7});  // must be cleared either way
    std::string error = "untouched";
    if (!headless::parseFrameList(text, list, error)) {
        if (!list.empty()) fail("a refused list left ranges behind");
        if (error.empty() || error == "untouched") fail("a refused list without a message");
        return 0;
    }
    if (error != "untouched") fail("a good list changed the error");
    size_t commas = 0;
    for (const char c : text) commas += c == ',';
    if (list.ranges.size() != commas + 1) fail("not one range per item");
    for (const headless::FrameRange& r : list.ranges) {
        if (r.first < 1 || r.first > r.last || r.last > UINT32_MAX) fail("a range out of bounds or reversed");
    }
    const std::string written = headless::formatFrameList(list);
    headless::FrameList again;
    if (!headless::parseFrameList(written, again, error)) fail("a written list is refused");
    if (!sameRanges(list, again)) fail("a list changed on its way through the writer");
    if (headless::formatFrameList(again) != written) fail("a written list is not written the same way again");
    if (written.size() > text.size()) fail("the written list is longer than the text it came from");
    checkLookups(list);
    return 0;
}
