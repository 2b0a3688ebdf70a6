// Fuzz target for the key-script reader: any bytes as a script file, read through loadKeyScript, with
// the result checked for order, range, known keys and well-formed checkpoints, or for an error on an
// existing line; the file reader, the text reader and the reader of events alone agree; what it reads,
// written back and read again, gives the same events and checkpoints.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "shell/input/key_names.h"
#include "shell/input/key_script.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr const char* ScriptFile = "keys.txt";

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "key_script_fuzz: %s\n", what);
    std::abort();
}

bool sameEvent(const input::KeyEvent& a, const input::KeyEvent& b) {
    return a.frame == b.frame && a.virtualKey == b.virtualKey && a.down == b.down;
}

bool sameEvents(const std::vector<input::KeyEvent>& a, const std::vector<input::KeyEvent>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!sameEvent(a[i], b[i]) || a[i].line != b[i].line) return false;
    return true;
}

bool isDigest(const std::string& s) {
    return s.size() == 64 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Events and checkpoints sorted by frame, file order kept within a frame, each on a line of its own.
void checkRead(const std::vector<input::KeyEvent>& events, const std::vector<input::Checkpoint>& checks,
               uint32_t lines) {
    std::vector<bool> taken(size_t(lines) + 1, false);
    const auto take = [&](uint32_t line) {
        if (line < 1 || line > lines) fail("an entry from a line that does not exist");
        if (taken[line]) fail("two entries from one line");
        taken[line] = true;
    };
    for (size_t i = 0; i < events.size(); ++i) {
        const input::KeyEvent& e = events[i];
        if (e.frame < 1) fail("an event before frame 1");
        if (input::keyName(e.virtualKey) == nullptr) fail("an event with an unknown key");
        take(e.line);
        if (i > 0) {
            const input::KeyEvent& before = events[i - 1];
            if (before.frame > e.frame) fail("events out of frame order");
            if (before.frame == e.frame && before.line >= e.line) fail("file order lost within a frame");
        }
    }
    for (size_t i = 0; i < checks.size(); ++i) {
        const input::Checkpoint& c = checks[i];
        if (c.frame < 1) fail("a checkpoint before frame 1");
        if (!isDigest(c.sha256)) fail("a checkpoint whose SHA-256 is not 64 lowercase hex digits");
        take(c.line);
        if (i > 0) {
            const input::Checkpoint& before = checks[i - 1];
            if (before.frame > c.frame) fail("checkpoints out of frame order");
            if (before.frame == c.frame && before.line >= c.line) fail("file order lost within a frame");
        }
    }
}

// Writes the events and then the checkpoints, one a line, and reads the text back.
void checkRoundTrip(const std::vector<input::KeyEvent>& events,
                    const std::vector<input::Checkpoint>& checks) {
    std::string text = input::writeKeyScript(events);
    for (const input::Checkpoint& c : checks) text += input::formatCheckpoint(c.frame, c.sha256) + "\n";
    std::vector<input::KeyEvent> again;
    std::vector<input::Checkpoint> checksAgain;
    input::KeyScriptError error{0, {}};
    if (!input::parseKeyScript(text, again, checksAgain, error)) fail("a written script is rejected");
    if (again.size() != events.size()) fail("writing lost or added events");
    for (size_t i = 0; i < events.size(); ++i) {
        if (!sameEvent(events[i], again[i])) fail("an event changed on its way through the writer");
        if (again[i].line != i + 1) fail("a written script has a line that is not one event");
    }
    if (checksAgain.size() != checks.size()) fail("writing lost or added checkpoints");
    for (size_t i = 0; i < checks.size(); ++i) {
        if (checks[i].frame != checksAgain[i].frame || checks[i].sha256 != checksAgain[i].sha256)
            fail("a checkpoint changed on its way through the writer");
        if (checksAgain[i].line != events.size() + i + 1) fail("a written checkpoint is not on its own line");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::enterPrivateFolder("vortane-fuzz-keys", argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Lines end at LF; a last line without one still counts.
    uint32_t lines = 0;
    for (const char c : text) lines += c == '\n';
    if (!text.empty() && text.back() != '\n') ++lines;

    fuzz::writeFile(ScriptFile, data, size);
    // Both must be cleared either way.
    std::vector<input::KeyEvent> events{{9, 9, true, 9}};
    std::vector<input::Checkpoint> checks{{9, "stale", 9}};
    input::KeyScriptError error{12345, "untouched"};
    const bool read = input::loadKeyScript(ScriptFile, events, checks, error);

    std::vector<input::KeyEvent> fromText, eventsAlone{{9, 9, true, 9}};
    std::vector<input::Checkpoint> checksFromText;
    input::KeyScriptError textError{12345, "untouched"}, aloneError{12345, "untouched"};
    if (input::parseKeyScript(text, fromText, checksFromText, textError) != read ||
        input::parseKeyScript(text, eventsAlone, aloneError) != read)
        fail("the file reader and the text readers disagree on whether the script is good");
    if (!sameEvents(events, fromText) || !sameEvents(events, eventsAlone))
        fail("the file reader and the text readers read different events");

    if (read) {
        if (error.line != 12345 || textError.line != 12345 || aloneError.line != 12345)
            fail("success changed the error");
        if (checks.size() != checksFromText.size())
            fail("the file and text readers read different checkpoints");
        for (size_t i = 0; i < checks.size(); ++i) {
            if (checks[i].frame != checksFromText[i].frame || checks[i].sha256 != checksFromText[i].sha256 ||
                checks[i].line != checksFromText[i].line)
                fail("the file and text readers read different checkpoints");
        }
        checkRead(events, checks, lines);
        checkRoundTrip(events, checks);
    } else {
        if (!events.empty() || !checks.empty()) fail("failure left events or checkpoints behind");
        if (error.line < 1 || error.line > lines) fail("error on a line that does not exist");
        if (error.message.empty()) fail("error without a message");
        if (error.systemError != 0) fail("a readable file gave a system error");
        if (error.line != textError.line || error.message != textError.message ||
            error.line != aloneError.line || error.message != aloneError.message)
            fail("the file reader and the text readers report different errors");
    }
    return 0;
}
