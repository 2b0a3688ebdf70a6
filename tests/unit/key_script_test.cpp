// Tests of the key-script reader (good and bad lines, ordering, comments, line ends, odd bytes) and
// of the writer, whose scripts the reader takes back unchanged.
#include "shell/input/key_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/input/key_names.h"
#include "shell/keys.h"
#include "tests/support/test_support.h"

namespace {

using input::Checkpoint;
using input::formatCheckpoint;
using input::formatKeyEvent;
using input::KeyEvent;
using input::keyName;
using input::KeyScriptError;
using input::loadKeyScript;
using input::parseKeyScript;
using input::saveKeyScript;
using input::writeKeyScript;

TEST(KeyScript, SingleLines) {
    struct Case {
        std::string text;
        bool ok;
        uint32_t frame;        // when ok
        bool down;             // when ok
        uint32_t virtualKey;   // when ok
        const char* errorHas;  // when not ok: a piece of the message
    };
    const Case cases[] = {
        {"129 down Q", true, 129, true, 0x51, nullptr},
        {"130 up Q", true, 130, false, 0x51, nullptr},
        {"1 down Esc", true, 1, true, 0x1B, nullptr},
        {"\t 7\tup \t Space  ", true, 7, false, 0x20, nullptr},
        {"400 down D      # auto-repeat", true, 400, true, 0x44, nullptr},
        {"5 down Z#no blank before the comment", true, 5, true, 0x5A, nullptr},
        {"4294967295 up Down", true, 4294967295u, false, 0x28, nullptr},
        {"007 down W", true, 7, true, 0x57, nullptr},
        {"12 down Left\r", true, 12, true, 0x25, nullptr},

        {"0 down Q", false, 0, false, 0, "frame number must be a positive whole number, got \"0\""},
        {"000 down Q", false, 0, false, 0, "got \"000\""},
        {"4294967296 down Q", false, 0, false, 0, "too large"},
        {"99999999999999999999999 down Q", false, 0, false, 0, "too large"},
        {"+5 down Q", false, 0, false, 0, "got \"+5\""},
        {"-5 down Q", false, 0, false, 0, "got \"-5\""},
        {"5x down Q", false, 0, false, 0, "got \"5x\""},
        {"0x10 down Q", false, 0, false, 0, "got \"0x10\""},
        {"5 press Q", false, 0, false, 0, "\"down\", \"up\" or \"check\", got \"press\""},
        {"5 Down Q", false, 0, false, 0, "got \"Down\""},
        {"5 down Enter", false, 0, false, 0, "unknown key name \"Enter\""},
        {"5 down q", false, 0, false, 0, "unknown key name \"q\""},
        {"5 down ESC", false, 0, false, 0, "unknown key name \"ESC\""},
        {"5 down", false, 0, false, 0,
         "expected \"FRAME down|up KEY\" or \"FRAME check SHA256\", found 2 fields"},
        {"5", false, 0, false, 0, "found 1 field"},
        {"5 down Q Q", false, 0, false, 0, "found 4 fields"},
        {"down 5 Q", false, 0, false, 0, "got \"down\""},
        {"5\vdown Q", false, 0, false, 0, "found 2 fields"},
        {"5 down Q\r\r", false, 0, false, 0, "unknown key name \"Q\\x0D\""},
        {std::string("5 down Q\0", 9), false, 0, false, 0, "unknown key name \"Q\\x00\""},
    };
    for (const Case& c : cases) {
        std::vector<KeyEvent> events;
        KeyScriptError error{99, ""};
        const bool ok = parseKeyScript(c.text, events, error);
        ASSERT_EQ(ok, c.ok) << c.text << " / " << error.message;
        if (c.ok) {
            ASSERT_EQ(events.size(), 1u) << c.text;
            EXPECT_EQ(events[0].frame, c.frame) << c.text;
            EXPECT_EQ(events[0].down, c.down) << c.text;
            EXPECT_EQ(events[0].virtualKey, c.virtualKey) << c.text;
            EXPECT_EQ(events[0].line, 1u) << c.text;
        } else {
            EXPECT_TRUE(events.empty()) << c.text;
            EXPECT_EQ(error.line, 1u) << c.text;
            EXPECT_NE(error.message.find(c.errorHas), std::string::npos)
                << c.text << " gave: " << error.message;
        }
    }
}

TEST(KeyScript, CheckpointLinesAreReadAndChecked) {
    const std::string digest(64, 'a');
    const std::string mixed = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    struct Case {
        std::string text;
        std::string sha256;    // read from a good line
        const char* errorHas;  // for a refused line
    };
    const Case cases[] = {
        {"180 check " + digest, digest, nullptr},
        {"180\tcheck  " + mixed + " # a comment", mixed, nullptr},
        {"180 check " + std::string(63, 'a'), "", "64 lowercase hex digits"},
        {"180 check " + std::string(65, 'a'), "", "64 lowercase hex digits"},
        {"180 check " + std::string(64, 'A'), "", "64 lowercase hex digits"},
        {"180 check " + std::string(63, 'a') + "g", "", "64 lowercase hex digits"},
        {"0 check " + digest, "", "positive whole number"},
        {"180 check", "", "found 2 fields"},
        {"180 Check " + digest, "", "got \"Check\""},
    };
    for (const Case& c : cases) {
        std::vector<KeyEvent> events;
        std::vector<Checkpoint> checks;
        KeyScriptError error{99, ""};
        const bool ok = parseKeyScript(c.text, events, checks, error);
        ASSERT_EQ(ok, c.errorHas == nullptr) << c.text << " / " << error.message;
        EXPECT_TRUE(events.empty()) << c.text;
        if (ok) {
            ASSERT_EQ(checks.size(), 1u) << c.text;
            EXPECT_EQ(checks[0].frame, 180u);
            EXPECT_EQ(checks[0].sha256, c.sha256);
            EXPECT_EQ(checks[0].line, 1u);
        } else {
            EXPECT_TRUE(checks.empty()) << c.text;
            EXPECT_NE(error.message.find(c.errorHas), std::string::npos)
                << c.text << " gave: " << error.message;
        }
    }
}

TEST(KeyScript, CheckpointsSortByFrameBesideTheEventsAndAReaderOfEventsSkipsThem) {
    const std::string a(64, 'a'), b(64, 'b');
    const std::string text =
        "120 check " + b + "\n5 down D\n60 check " + a + "\n6 up D\n60 check " + b + "\n";
    std::vector<KeyEvent> events;
    std::vector<Checkpoint> checks;
    KeyScriptError error;
    ASSERT_TRUE(parseKeyScript(text, events, checks, error)) << error.message;
    ASSERT_EQ(events.size(), 2u);
    ASSERT_EQ(checks.size(), 3u);
    EXPECT_EQ(checks[0].frame, 60u);
    EXPECT_EQ(checks[0].sha256, a);
    EXPECT_EQ(checks[0].line, 3u);
    EXPECT_EQ(checks[1].frame, 60u);
    EXPECT_EQ(checks[1].sha256, b);
    EXPECT_EQ(checks[2].frame, 120u);
    std::vector<KeyEvent> only;
    ASSERT_TRUE(parseKeyScript(text, only, error));
    EXPECT_EQ(only.size(), 2u);
    EXPECT_EQ(formatCheckpoint(60, a), "60 check " + a);
}

TEST(KeyScript, EveryKeyNameAndItsCode) {
    const std::pair<const char*, uint32_t> keys[] = {
        {"Esc", 0x1B}, {"Space", 0x20}, {"Left", 0x25}, {"Up", 0x26}, {"Right", 0x27}, {"Down", 0x28},
        {"A", 0x41},   {"D", 0x44},     {"Q", 0x51},    {"S", 0x53},  {"W", 0x57},     {"Z", 0x5A},
    };
    for (const auto& [name, code] : keys) {
        std::vector<KeyEvent> events;
        KeyScriptError error;
        ASSERT_TRUE(parseKeyScript(std::string("3 down ") + name, events, error)) << name;
        EXPECT_EQ(events.at(0).virtualKey, code) << name;
        ASSERT_NE(keyName(code), nullptr) << name;
        EXPECT_STREQ(keyName(code), name);
    }
    // Codes close to the named ones that have no name: 0x42 is B, 0x61 and 0x71 are lower-case a
    // and q, and 0x1B00 is the Esc code moved up one byte. Codes are matched whole and without
    // folding case.
    for (const uint32_t unnamed : {0x00u, 0x0Du, 0x42u, 0x61u, 0x71u, 0x1B00u}) {
        EXPECT_EQ(keyName(unnamed), nullptr) << unnamed;
    }
}

TEST(KeyScript, SortedByFrameKeepingFileOrderWithinAFrame) {
    const char* text =
        "# a script written out of order\n"
        "\n"
        "30 down A\n"
        "10 down Q   # first at frame 10\n"
        "   \t\n"
        "30 up A\n"
        "10 up Q\n"
        "20 down Space\n"
        "10 down Q\n"
        "30 down Esc";  // no line end after the last line
    std::vector<KeyEvent> events;
    KeyScriptError error;
    ASSERT_TRUE(parseKeyScript(text, events, error)) << error.message;
    struct Expected {
        uint32_t frame, virtualKey;
        bool down;
        uint32_t line;
    };
    const Expected expected[] = {
        {10, 0x51, true, 4}, {10, 0x51, false, 7}, {10, 0x51, true, 9},  {20, 0x20, true, 8},
        {30, 0x41, true, 3}, {30, 0x41, false, 6}, {30, 0x1B, true, 10},
    };
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].frame, expected[i].frame) << i;
        EXPECT_EQ(events[i].virtualKey, expected[i].virtualKey) << i;
        EXPECT_EQ(events[i].down, expected[i].down) << i;
        EXPECT_EQ(events[i].line, expected[i].line) << i;
    }
}

// Long enough that a sort which is not stable would reorder events of one frame.
TEST(KeyScript, ManyEventsKeepFileOrderWithinAFrame) {
    std::string text;
    const uint32_t kLines = 200;
    // 37 % 5 = 2, so the frames run 1, 3, 5, 2, 4 and repeat: each frame gets 40 events scattered
    // over the script, and neighbouring lines belong to different frames.
    for (uint32_t i = 0; i < kLines; ++i) {
        text += std::to_string(1 + (i * 37) % 5) + (i % 2 ? " up A\n" : " down D\n");
    }
    std::vector<KeyEvent> events;
    KeyScriptError error;
    ASSERT_TRUE(parseKeyScript(text, events, error)) << error.message;
    ASSERT_EQ(events.size(), kLines);
    for (size_t i = 1; i < events.size(); ++i) {
        const KeyEvent& a = events[i - 1];
        const KeyEvent& b = events[i];
        // Checking each neighbouring pair by frame and then by line is enough to prove the whole
        // order, and the strict < also rules out an event that appears twice.
        EXPECT_TRUE(a.frame < b.frame || (a.frame == b.frame && a.line < b.line)) << i;
        EXPECT_EQ(b.down, b.line % 2 == 1) << i;  // line L holds the event written as i = L - 1
    }
}

TEST(KeyScript, CrLfAndCommentsOnly) {
    std::vector<KeyEvent> events;
    KeyScriptError error;
    ASSERT_TRUE(parseKeyScript("# only\r\n\r\n5 down S # still fine\r\n6 up S\r\n", events, error))
        << error.message;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].line, 3u);
    EXPECT_EQ(events[1].line, 4u);
    EXPECT_FALSE(events[1].down);

    for (const char* empty : {"", "\n\n\n", "# nothing\n#  at all", "\r\n \t\r\n"}) {
        // A leftover event from before the call has to be gone afterwards: the parser replaces the
        // contents of the vector and does not append to them.
        events.push_back(KeyEvent{});
        EXPECT_TRUE(parseKeyScript(empty, events, error)) << empty;
        EXPECT_TRUE(events.empty()) << empty;
    }
}

// The first bad line is reported by its number, counting blank and comment lines, and nothing of
// the script is kept.
TEST(KeyScript, FirstBadLineIsReported) {
    struct Case {
        const char* text;
        uint32_t line;
    };
    const Case cases[] = {
        {"1 down Q\n# comment\n\n2 dwn Q\n3 down Enter\n", 4},
        {"1 down Q\r\n2 up Q\r\n3 up\r\n", 3},
        {"\n\n\n\n\n0 down Q", 6},
        {"1 down Q\n#\n2 up Q # 3 up Q\n3 up Q 4\n", 4},
    };
    for (const Case& c : cases) {
        std::vector<KeyEvent> events;
        KeyScriptError error;
        EXPECT_FALSE(parseKeyScript(c.text, events, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_TRUE(events.empty()) << c.text;
    }
}

// Arbitrary bytes, biased towards script tokens: the result is always well formed.
TEST(KeyScript, AnyBytesGiveAResultOrALineNumber) {
    // Pieces are joined without separators, so "1", "0" and "9" can grow into 109, and
    // "4294967295" followed by "0" into a number too large. The two pieces that hold whole events
    // make valid scripts more frequent; the last of them also opens a comment that hides what
    // follows up to the next \n. The zero byte is built with a count, because the literal "\0"
    // would convert to an empty string.
    const std::string pieces[] = {"1",
                                  "0",
                                  "9",
                                  "4294967295",
                                  " ",
                                  "\t",
                                  "\n",
                                  "\r",
                                  "#",
                                  "down",
                                  "up",
                                  "Q",
                                  "Esc",
                                  std::string(1, '\0'),
                                  "\xFF",
                                  "\"",
                                  "\\",
                                  "x",
                                  "\n3 down Q\n",
                                  "\n1 up Esc #"};
    SplitMix random{1};
    int parsedWithEvents = 0, rejected = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int32_t length = random.range(0, 31);
        for (int32_t i = 0; i < length; ++i)
            text += pieces[size_t(random.range(0, int32_t(std::size(pieces)) - 1))];
        const uint32_t lines = uint32_t(std::count(text.begin(), text.end(), '\n')) + 1;
        std::vector<KeyEvent> events;
        KeyScriptError error{0, ""};
        if (parseKeyScript(text, events, error)) {
            parsedWithEvents += !events.empty();
            EXPECT_TRUE(
                std::is_sorted(events.begin(), events.end(),
                               [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; }));
            for (const KeyEvent& e : events) {
                EXPECT_GE(e.frame, 1u);
                EXPECT_TRUE(keyName(e.virtualKey) != nullptr);
                EXPECT_TRUE(e.line >= 1 && e.line <= lines);
            }
        } else {
            ++rejected;
            EXPECT_TRUE(error.line >= 1 && error.line <= lines) << error.line;
            EXPECT_FALSE(error.message.empty());
            // Messages quote the bad field, so bytes outside printable ASCII must arrive escaped,
            // such as \x0D for a carriage return. A raw 0xFF fails this check whether char is
            // signed (-1) or unsigned (255).
            for (const char c : error.message) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int(c);
        }
    }
    EXPECT_GT(parsedWithEvents, 50);  // both outcomes are exercised
    EXPECT_GT(rejected, 100);
}

TEST(KeyScript, LoadsAFile) {
    const TemporaryFolder folder;
    const std::string path = folder.file("script.txt");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("2 up Right\n1 down Right\n", file);
    std::fclose(file);
    std::vector<KeyEvent> events;
    KeyScriptError error;
    ASSERT_TRUE(loadKeyScript(path, events, error)) << error.message;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].frame, 1u);
    EXPECT_EQ(events[0].line, 2u);
    EXPECT_EQ(events[1].frame, 2u);
}

TEST(KeyScript, UnreadableFileIsLineZero) {
    const TemporaryFolder folder;
    const std::string fifo = folder.file("fifo.keys"), large = folder.file("large.keys");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A sparse file of 64 MB and one byte: nothing to read, but too large to be a script.
    std::fclose(std::fopen(large.c_str(), "wb"));
    std::filesystem::resize_file(large, (uintmax_t(64) << 20) + 1);
    const struct {
        std::string path;
        const char* says;
    } cases[] = {
        {folder.file("no_such_script.txt"), "cannot open"},
        {folder.path().string(), "not a plain file"},
        {fifo, "not a plain file"},  // waited on for ever if opened
        {"/dev/zero", "not a plain file"},
        {large, "larger than 64 MB"},
    };
    for (const auto& c : cases) {
        std::vector<KeyEvent> events{KeyEvent{}};
        KeyScriptError error{7, ""};
        EXPECT_FALSE(loadKeyScript(c.path, events, error)) << c.path;
        EXPECT_EQ(error.line, 0u) << c.path;
        EXPECT_NE(error.message.find(c.says), std::string::npos) << c.path << ": " << error.message;
        EXPECT_TRUE(events.empty()) << c.path;
    }
}

// The line takes part too, so callers have to set the expected one first: the events in
// WrittenEvents hold 0, while parsed ones count from 1.
bool sameEvent(const KeyEvent& a, const KeyEvent& b) {
    return a.frame == b.frame && a.virtualKey == b.virtualKey && a.down == b.down && a.line == b.line;
}

// Every key name, both directions, the smallest and the largest frame, several events in one frame.
const KeyEvent WrittenEvents[] = {
    {1, VkEscape, true, 0}, {1, VkEscape, false, 0},     {2, VkSpace, true, 0},        {2, VkLeft, true, 0},
    {2, VkSpace, true, 0},  {129, VkUp, true, 0},        {129, VkRight, false, 0},     {130, VkDown, true, 0},
    {400, VkA, true, 0},    {400, VkD, false, 0},        {401, VkQ, true, 0},          {65535, VkS, true, 0},
    {65536, VkW, false, 0}, {4294967295u, VkZ, true, 0}, {4294967295u, VkZ, false, 0},
};

TEST(KeyScriptWriter, WritesOneLineAnEventAndReadsBackEqual) {
    // Guards the table rather than the writer: a key added to NamedKeys without an event in
    // WrittenEvents fails here.
    for (const input::NamedKey& key : input::NamedKeys) {
        EXPECT_TRUE(std::any_of(std::begin(WrittenEvents), std::end(WrittenEvents),
                                [&](const KeyEvent& e) { return e.virtualKey == key.virtualKey; }))
            << key.name << " is missing from the table";
    }
    const std::string text = writeKeyScript(WrittenEvents);
    EXPECT_EQ(text,
              "1 down Esc\n1 up Esc\n2 down Space\n2 down Left\n2 down Space\n129 down Up\n129 up Right\n"
              "130 down Down\n400 down A\n400 up D\n401 down Q\n65535 down S\n65536 up W\n4294967295 down Z\n"
              "4294967295 up Z\n");
    std::vector<KeyEvent> events;
    KeyScriptError error;
    ASSERT_TRUE(parseKeyScript(text, events, error)) << error.message;
    ASSERT_EQ(events.size(), std::size(WrittenEvents));
    for (size_t i = 0; i < events.size(); ++i) {
        KeyEvent expected = WrittenEvents[i];
        expected.line = uint32_t(i + 1);
        EXPECT_TRUE(sameEvent(events[i], expected)) << i;
    }
}

// Whatever key the writer names, the reader takes the line back as the same event; every other key
// gives no line at all.
TEST(KeyScriptWriter, EveryLineItWritesIsReadBackForEveryKeyTheReaderNames) {
    size_t named = 0;
    for (uint32_t vk = 0; vk <= 0xFFFF; ++vk) {
        for (const uint32_t frame : {1u, 77u, 4294967295u}) {
            for (const bool down : {true, false}) {
                // The line is 1 because each formatted event is parsed as a script of its own, and
                // sameEvent compares that field.
                const KeyEvent event{frame, vk, down, 1};
                const std::string line = formatKeyEvent(event);
                if (keyName(vk) == nullptr) {
                    ASSERT_EQ(line, "") << vk;
                    continue;
                }
                std::vector<KeyEvent> events;
                KeyScriptError error;
                ASSERT_TRUE(parseKeyScript(line, events, error)) << line << ": " << error.message;
                ASSERT_EQ(events.size(), 1u) << line;
                EXPECT_TRUE(sameEvent(events[0], event)) << line;
            }
        }
        // Stands outside the frame and direction loops, so a named key counts once and not six
        // times.
        named += keyName(vk) != nullptr;
    }
    EXPECT_EQ(named, input::NamedKeys.size());
}

// Frame 0 and keys without a name cannot be read back, so the writer leaves them out.
TEST(KeyScriptWriter, LeavesOutWhatTheReaderWouldNotTake) {
    const KeyEvent events[] = {
        {3, VkQ, true, 0}, {0, VkQ, true, 0}, {4, 0x42, true, 0}, {4, 0, false, 0}, {5, VkQ, false, 0},
    };
    EXPECT_EQ(formatKeyEvent(events[1]), "");
    EXPECT_EQ(formatKeyEvent(events[2]), "");
    EXPECT_EQ(writeKeyScript(events), "3 down Q\n5 up Q\n");
    // An empty list gives an empty text, which the reader accepts as a script without events.
    EXPECT_EQ(writeKeyScript({}), "");
}

TEST(KeyScriptWriter, SavesAFileThatLoadsBackAndSaysWhenItCannot) {
    const TemporaryFolder folder;
    const std::string path = folder.file("saved.txt");
    std::string message;
    ASSERT_TRUE(saveKeyScript(path, WrittenEvents, message)) << message;
    std::vector<KeyEvent> events;
    KeyScriptError error;
    ASSERT_TRUE(loadKeyScript(path, events, error)) << error.message;
    ASSERT_EQ(events.size(), std::size(WrittenEvents));
    // The line is not compared: the table holds 0 there, while the loaded events carry their line
    // in the file.
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].frame, WrittenEvents[i].frame) << i;
        EXPECT_EQ(events[i].virtualKey, WrittenEvents[i].virtualKey) << i;
        EXPECT_EQ(events[i].down, WrittenEvents[i].down) << i;
    }

    // A folder cannot be written as a file, nor a file in a folder that is not there.
    for (const std::string& bad : {folder.path().string(), folder.file("no_such_folder/saved.txt")}) {
        // Cleared so that the text of the previous failure cannot satisfy the check below.
        message.clear();
        EXPECT_FALSE(saveKeyScript(bad, WrittenEvents, message)) << bad;
        EXPECT_FALSE(message.empty()) << bad;
    }
}

}  // namespace
