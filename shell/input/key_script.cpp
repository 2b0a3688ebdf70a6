// Reading key scripts into sorted key events, with one clear message for the first bad line, and
// writing key events back as script lines.
#include "shell/input/key_script.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "shell/decimal_number.h"
#include "shell/input/key_names.h"

namespace input {
namespace {

constexpr const char* kLineForm = "expected \"FRAME down|up KEY\" or \"FRAME check SHA256\"";
constexpr size_t Sha256Digits = 64;
constexpr uintmax_t KeyScriptLimit = uintmax_t(64) << 20;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A field as it goes into a message: quoted, unprintable bytes as \xNN, cut after 40 bytes.
std::string quoted(std::string_view field) {
    constexpr size_t kShownBytes = 40;
    std::string out = "\"";
    for (size_t i = 0; i < field.size() && i < kShownBytes; ++i) {
        // Through unsigned char, since a plain char may be signed: byte 0xE9 would then be
        // negative and print as more than two hex digits.
        const unsigned char c = static_cast<unsigned char>(field[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            // Backslash, x, two hex digits and the ending zero: five bytes exactly.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(c));
            out += escaped;
        }
    }
    // The cut counts bytes of the field, not of the output, where one byte can take four
    // characters.
    out += field.size() > kShownBytes ? "\"..." : "\"";
    return out;
}

// Splits a line (comment already removed) at blanks and tabs into at most `fields.size()` fields;
// returns how many fields the line has, which may be more than were stored.
size_t splitFields(std::string_view line, std::array<std::string_view, 3>& fields) {
    size_t count = 0;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        // Blanks at the end of the line lead here; without this check they would count as one
        // more, empty field.
        if (i == line.size()) break;
        const size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        // Fields past the third are counted but not stored, so parseLine can name the true number
        // in its message.
        if (count < fields.size()) fields[count] = line.substr(start, i - start);
        ++count;
    }
    return count;
}

// Reads a frame number, decimal digits only, 1 .. 4294967295. The digits a field begins with are
// called too large when they pass the bound, whatever follows them.
bool parseFrame(std::string_view field, uint32_t& frame, std::string& message) {
    const size_t digits = std::min(field.find_first_not_of("0123456789"), field.size());
    uint64_t value = 0;
    if (digits > 0 && !parseDecimal(field.substr(0, digits), UINT32_MAX, value)) {
        message = "frame number " + quoted(field) + " is too large (at most 4294967295)";
        return false;
    }
    if (digits < field.size() || value == 0) {
        message = "frame number must be a positive whole number, got " + quoted(field);
        return false;
    }
    frame = uint32_t(value);
    return true;
}

bool parseAction(std::string_view field, bool& down, std::string& message) {
    if (field == "down" || field == "up") {
        down = field == "down";
        return true;
    }
    message = "key action must be \"down\", \"up\" or \"check\", got " + quoted(field);
    return false;
}

// A frame's SHA-256 as --hash prints it: exactly 64 digits of 0-9 and a-f.
bool parseDigest(std::string_view field, std::string& sha256, std::string& message) {
    const bool hex =
        field.size() == Sha256Digits && field.find_first_not_of("0123456789abcdef") == std::string_view::npos;
    if (!hex) {
        message = "a checkpoint's SHA-256 must be 64 lowercase hex digits, got " + quoted(field);
        return false;
    }
    sha256 = std::string(field);
    return true;
}

bool parseKey(std::string_view field, uint32_t& virtualKey, std::string& message) {
    // Key code 0 stands for an unknown name here, so no key with that code could be used in a
    // script.
    virtualKey = keyOfName(field);
    if (virtualKey != 0) return true;
    message = "unknown key name " + quoted(field) + " (known:";
    for (const NamedKey& key : NamedKeys) message += std::string(" ") + key.name;
    message += ")";
    return false;
}

// Parses one line; a blank or comment-only line gives true with `hasEvent` and `hasCheck` false.
bool parseLine(std::string_view line, KeyEvent& event, bool& hasEvent, Checkpoint& check, bool& hasCheck,
               std::string& message) {
    hasEvent = hasCheck = false;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = line.substr(0, line.find('#'));

    std::array<std::string_view, 3> fields;
    const size_t count = splitFields(line, fields);
    if (count == 0) return true;
    if (count != fields.size()) {
        message =
            std::string(kLineForm) + ", found " + std::to_string(count) + (count == 1 ? " field" : " fields");
        return false;
    }
    if (!parseFrame(fields[0], event.frame, message)) return false;
    if (fields[1] == "check") {
        if (!parseDigest(fields[2], check.sha256, message)) return false;
        check.frame = event.frame;
        hasCheck = true;
        return true;
    }
    if (!parseAction(fields[1], event.down, message) || !parseKey(fields[2], event.virtualKey, message))
        return false;
    hasEvent = true;
    return true;
}

}  // namespace

bool parseKeyScript(std::string_view text, std::vector<KeyEvent>& events, std::vector<Checkpoint>& checks,
                    KeyScriptError& error) {
    events.clear();
    checks.clear();
    uint32_t lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        ++lineNumber;
        KeyEvent event{0, 0, false, lineNumber};
        Checkpoint check{0, {}, lineNumber};
        bool hasEvent = false, hasCheck = false;
        std::string message;
        if (!parseLine(text.substr(start, end - start), event, hasEvent, check, hasCheck, message)) {
            events.clear();
            checks.clear();
            error = KeyScriptError{lineNumber, message};
            return false;
        }
        if (hasEvent) events.push_back(event);
        if (hasCheck) checks.push_back(std::move(check));
        start = end + 1;
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
    std::stable_sort(checks.begin(), checks.end(),
                     [](const Checkpoint& a, const Checkpoint& b) { return a.frame < b.frame; });
    return true;
}

bool parseKeyScript(std::string_view text, std::vector<KeyEvent>& events, KeyScriptError& error) {
    std::vector<Checkpoint> checks;
    return parseKeyScript(text, events, checks, error);
}

bool loadKeyScript(const std::string& path, std::vector<KeyEvent>& events, KeyScriptError& error) {
    std::vector<Checkpoint> checks;
    return loadKeyScript(path, events, checks, error);
}

bool loadKeyScript(const std::string& path, std::vector<KeyEvent>& events, std::vector<Checkpoint>& checks,
                   KeyScriptError& error) {
    events.clear();
    checks.clear();
    // Only plain files: a FIFO would be waited on and a device read for ever. 64 MB is a session of
    // years; anything larger is no recording.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (!ec && status.type() != std::filesystem::file_type::regular) {
        error = KeyScriptError{0, "the key script is not a plain file", 0};
        return false;
    }
    if (!ec && std::filesystem::file_size(path, ec) > KeyScriptLimit && !ec) {
        error = KeyScriptError{0, "the key script is larger than 64 MB", 0};
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = KeyScriptError{0, "cannot open the key script", errno};
        return false;
    }
    std::string text;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() <= KeyScriptLimit)
        text.append(buffer, got);
    if (text.size() > KeyScriptLimit) {  // it grew while being read
        std::fclose(file);
        error = KeyScriptError{0, "the key script is larger than 64 MB", 0};
        return false;
    }
    const bool readFailed = std::ferror(file) != 0;
    const int readError = errno;
    std::fclose(file);
    if (readFailed) {
        error = KeyScriptError{0, "cannot read the key script", readError};
        return false;
    }
    return parseKeyScript(text, events, checks, error);
}

std::string formatCheckpoint(uint32_t frame, const std::string& sha256) {
    return std::to_string(frame) + " check " + sha256;
}

std::string formatKeyEvent(const KeyEvent& event) {
    const char* name = keyName(event.virtualKey);
    // The same limits as the reader's: parseFrame refuses 0, and a key without a name has nothing
    // to write.
    if (event.frame == 0 || name == nullptr) return "";
    return std::to_string(event.frame) + (event.down ? " down " : " up ") + name;
}

std::string writeKeyScript(std::span<const KeyEvent> events) {
    std::string text;
    for (const KeyEvent& event : events) {
        const std::string line = formatKeyEvent(event);
        if (line.empty()) continue;
        text += line;
        text += '\n';
    }
    return text;
}

bool saveKeyScript(const std::string& path, std::span<const KeyEvent> events, std::string& error) {
    const std::string text = writeKeyScript(events);
    // Binary mode keeps the LF line ends on every platform. Opening empties an existing file at
    // once, so a write that fails later does not leave the old script behind.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot open the key script for writing";
        return false;
    }
    // Kept in a variable instead of returning at once, so that the file is closed after a short
    // write too.
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // A full disc may show only when the file is closed.
    if (std::fclose(file) != 0 || !written) {
        error = "cannot write the key script";
        return false;
    }
    return true;
}

}  // namespace input
