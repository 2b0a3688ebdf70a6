// Fuzz target for the key-script reader: any bytes as a script, with the result checked for order,
// range and known keys, or for an error on an existing line; what it reads, written back and read
// again, gives the same events.
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "shell/input/key_names.h"
#include "shell/input/key_script.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "key_script_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Lines end at LF; a last line without one still counts.
    uint32_t lines = 0;
    for (const char c : text) lines += c == '\n';
    if (!text.empty() && text.back() != '\n') ++lines;

    std::vector<input::KeyEvent> events{{9, 9, true, 9}};  // must be cleared either way
    input::KeyScriptError error{12345, "untouched"};
    if (input::parseKeyScript(text, events, error)) {
        if (error.line != 12345) fail("success changed the error");
        if (events.size() > lines) fail("more events than lines");
        for (size_t i = 0; i < events.size(); ++i) {
            const input::KeyEvent& e = events[i];
            if (e.frame < 1) fail("an event before frame 1");
            if (input::keyName(e.virtualKey) == nullptr) fail("an event with an unknown key");
            if (e.line < 1 || e.line > lines) fail("an event from a line that does not exist");
            if (i > 0) {
                const input::KeyEvent& before = events[i - 1];
                if (before.frame > e.frame) fail("events out of frame order");
                if (before.frame == e.frame && before.line >= e.line) fail("file order lost within a frame");
            }
        }
        std::vector<input::KeyEvent> again;
        if (!input::parseKeyScript(input::writeKeyScript(events), again, error))
            fail("a written script is rejected");
        if (again.size() != events.size()) fail("writing lost or added events");
        for (size_t i = 0; i < events.size(); ++i) {
            const input::KeyEvent& a = events[i];
            const input::KeyEvent& b = again[i];
            if (a.frame != b.frame || a.virtualKey != b.virtualKey || a.down != b.down)
                fail("an event changed on its way through the writer");
            if (b.line != i + 1) fail("a written script has a line that is not one event");
        }
    } else {
        if (!events.empty()) fail("failure left events behind");
        if (error.line < 1 || error.line > lines) fail("error on a line that does not exist");
        if (error.message.empty()) fail("error without a message");
    }
    return 0;
}
