// The page document reader: which paragraph a page shows, how it splits into blocks and styles,
// and what happens with documents that are missing, unfinished or hostile.
#include "presentation/page_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "raster/text.h"
#include "tests/support/test_support.h"

namespace {

// Static: a screen holds its 3 MB picture, a presentation its pages' state.
Screen screen;
Presentation presentation;

// Runs each test in a folder of its own, since the reader opens "0.htm" in the working directory.
class PageDocument : public ::testing::Test {
  protected:
    static void writeDocument(const std::string& text) { std::ofstream("0.htm", std::ios::binary) << text; }

    // What the reader draws for `page`, from a cleared screen: the picture and the cursor.
    static std::pair<std::vector<uint8_t>, int32_t> readPage(int32_t page, uint8_t style = 0) {
        clearFrame(screen);
        presentation.PageNumber = page;
        presentation.blockStyle = style;
        readPageText(presentation, screen);
        return {std::vector<uint8_t>(screen.FrameBuffer, screen.FrameBuffer + PictureBytes),
                screen.TextCursor};
    }

    // The same blocks drawn directly: each string in the next style, from cell 0.
    static std::pair<std::vector<uint8_t>, int32_t> drawBlocks(const std::vector<std::string>& blocks,
                                                               uint8_t style = 0) {
        clearFrame(screen);
        screen.TextCursor = 0;
        for (const std::string& b : blocks) {
            drawText(screen, b.c_str(), style, pageTextBlocked);
            style = uint8_t((style + 1) & 7);
        }
        return {std::vector<uint8_t>(screen.FrameBuffer, screen.FrameBuffer + PictureBytes),
                screen.TextCursor};
    }

  private:
    const WorkingFolder folder_{"vortane-doc"};
};

TEST(PageTextArea, CellsOutsideRowsSixToTwentyNineAndColumnsSeventeenToSixtyTwoAreBlocked) {
    const std::pair<int32_t, bool> cases[] = {
        {0, true},    {496, true},        {497, false}, {542, false},       {543, true},     {575, true},
        {577, false}, {2319 + 62, false}, {2399, true}, {2397 - 15, false}, {400 + 20, true}};
    for (const auto& [cell, blocked] : cases) EXPECT_EQ(pageTextBlocked(cell), blocked) << cell;
}

// 400 words of 4 letters and a blank: 2000 bytes, more than the 1839 the text buffer holds. The
// block keeps the whole words that fit.
std::pair<std::string, std::string> overlongBlock() {
    std::string document = "</p><p> ";
    std::string kept;
    for (int w = 0; w < 400; ++w) {
        std::string word = "w";
        word += std::to_string(100 + w);
        document += word + " ";
        if (kept.size() + 5 <= 1839) kept += word + " ";
    }
    return {document + "</p><p>", kept};
}

// Each case: a document (none: no file at all), the page and the style the reader starts from, and
// the blocks it must draw. The reader's picture, cursor and final style must equal drawing those
// blocks directly, each in the next style.
TEST_F(PageDocument, DrawsThePagesParagraphBlockByBlock) {
    const std::string pages =
        "never shown </p><p> title words </p><p>\r\n index <br> entry\t</p><p> "
        "<b> heading <b> body text <br> <br> more </p><p> </p><p> last page <b> </p><p>";
    const std::string numbered = "first words </p><p> page zero </p><p> page one </p><p>";
    const std::string styled = "</p><p> a <b> b <b> c <b> d </p><p>";
    const std::string glued = "</p><p> word</p><p> <B> <br><br> <p> </p><p> next </p><p>";
    const std::string unfinished = "</p><p> only the start of a page";
    const std::string longToken = "</p><p> " + std::string(10000, 'x') + " tail </p><p>";
    const auto [overlong, kept] = overlongBlock();
    struct Case {
        const char* what;
        std::optional<std::string> document;
        int32_t page;
        uint8_t style;
        std::vector<std::string> blocks;
    };
    const Case cases[] = {
        {"the title page", pages, 0, 0, {"title words "}},
        {"a line break", pages, 1, 0, {"index \r\nentry "}},
        {"a leading <b>: an empty first block", pages, 2, 0, {"", "heading ", "body text \r\n\r\nmore "}},
        {"two separators in a row: no text", pages, 3, 0, {""}},
        {"a trailing <b>: an empty last block", pages, 4, 0, {"last page ", ""}},
        {"past the last separator: the file ends", pages, 5, 0, {""}},
        {"far past the last separator", pages, 40, 0, {""}},
        // Counting separators up to the largest page number does not overflow.
        {"the largest page number", numbered, INT32_MAX, 0, {""}},
        {"the one below it", numbered, INT32_MAX - 1, 0, {""}},
        {"a negative page reads from the start", numbered, -1, 0, {"first words "}},
        {"the most negative page too", numbered, INT32_MIN, 0, {"first words "}},
        {"styles run on modulo 8 from the caller's", styled, 0, 6, {"a ", "b ", "c ", "d "}},
        {"markers glued to words are words", glued, 0, 0, {"word</p><p> <B> <br><br> <p> "}},
        {"a missing document is an empty one", std::nullopt, 2, 0, {""}},
        {"an unfinished document ends with the file", unfinished, 0, 0, {"only the start of a page "}},
        {"a long token keeps its first 63 bytes", longToken, 0, 0, {std::string(63, 'x') + " tail "}},
        {"an overlong block keeps the whole tokens that fit", overlong, 0, 0, {kept}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove("0.htm");
        if (c.document) writeDocument(*c.document);
        const auto read = readPage(c.page, c.style);
        const uint8_t finalStyle = presentation.blockStyle;
        const auto expected = drawBlocks(c.blocks, c.style);
        EXPECT_EQ(read.second, expected.second) << c.what;
        EXPECT_TRUE(read.first == expected.first) << c.what;
        EXPECT_EQ(finalStyle, uint8_t((c.style + c.blocks.size() - 1) & 7)) << c.what;
    }
}

TEST_F(PageDocument, AnyBytesAreReadSafely) {
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        std::string bytes(size_t(random() % 6000), '\0');
        for (char& c : bytes) c = char(random() % 4 == 0 ? " <>/pb\n"[random() % 7] : random());
        if (round % 3 == 0) bytes = "</p><p> " + bytes;
        writeDocument(bytes);
        for (int32_t page : {0, 1, 10}) {
            readPage(page, uint8_t(random() % 8));
            ASSERT_LT(presentation.blockStyle, 8);
        }
    }
    // Nothing was drawn past the picture (the sanitizer build checks every other access).
    const uint8_t* beyond = screen.FrameBuffer + PictureBytes;
    EXPECT_EQ(std::count(beyond, static_cast<const uint8_t*>(std::end(screen.FrameBuffer)), uint8_t(0)),
              std::end(screen.FrameBuffer) - beyond);
}

TEST_F(PageDocument, OurDocumentFitsEveryPageAndKeepsTheTitleAndIndexRowsFree) {
    std::filesystem::copy_file(VORTANE_SOURCE_DIR "/assets/0.htm", "0.htm");
    for (int32_t page = 0; page <= 10; ++page) {
        const auto read = readPage(page, 0);
        EXPECT_GT(read.second, 497) << "page " << page << " shows no text";
        EXPECT_LT(read.second, 2400) << "page " << page << " runs past the last row";
        if (page > 1) continue;
        // Row 15 carries the title line on page 0, the bar and the credit line on page 1.
        const uint8_t* row15 = read.first.data() + size_t(29 - 15) * 16 * PictureRowBytes;
        EXPECT_EQ(std::count(row15, row15 + 16 * PictureRowBytes, uint8_t(0)), long(16 * PictureRowBytes))
            << "page " << page << " writes on text row 15";
    }
}

}  // namespace
