// The page document reader: which paragraph a page shows, how it splits into blocks and styles,
// and what happens with documents that are missing, unfinished or hostile.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "presentation/page_document.h"
#include "raster/text.h"

namespace {

// Runs each case in a folder of its own, since the reader opens "0.htm" in the working directory.
class PageDocument : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        folder_ = std::filesystem::temp_directory_path() / ("vortane-doc-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
        std::filesystem::remove("0.htm");
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }
    static void writeDocument(const std::string& text) { std::ofstream("0.htm", std::ios::binary) << text; }

    // What the reader draws for `page`, from a cleared screen: the picture and the cursor.
    static std::pair<std::vector<uint8_t>, int32_t> readPage(int32_t page, uint8_t style = 0) {
        clearFrame(screen);
        presentation.PageNumber = page;
        presentation.blockStyle = style;
        readPageText(presentation);
        return {std::vector<uint8_t>(screen.FrameBuffer, screen.FrameBuffer + PictureBytes), screen.TextCursor};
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
        return {std::vector<uint8_t>(screen.FrameBuffer, screen.FrameBuffer + PictureBytes), screen.TextCursor};
    }

    std::filesystem::path previous_, folder_;
};

TEST(PageTextArea, CellsOutsideRowsSixToTwentyNineAndColumnsSeventeenToSixtyTwoAreBlocked) {
    const std::pair<int32_t, bool> cases[] = {{0, true},    {496, true},  {497, false}, {542, false},
                                              {543, true},  {575, true},  {577, false}, {2319 + 62, false},
                                              {2399, true}, {2397 - 15, false}, {400 + 20, true}};
    for (const auto& [cell, blocked] : cases) EXPECT_EQ(pageTextBlocked(cell), blocked) << cell;
}

TEST_F(PageDocument, EachPageShowsItsParagraphBlockByBlock) {
    writeDocument(
        "never shown </p><p> title words </p><p>\r\n index <br> entry\t</p><p> "
        "<b> heading <b> body text <br> <br> more </p><p> </p><p> last page <b> </p><p>");
    struct Case {
        int32_t page;
        std::vector<std::string> blocks;
    };
    const Case cases[] = {
        {0, {"title words "}},
        {1, {"index \r\nentry "}},
        {2, {"", "heading ", "body text \r\n\r\nmore "}},  // a leading <b> leaves an empty first block
        {3, {""}},                                         // two separators in a row: no text
        {4, {"last page ", ""}},                           // a trailing <b> ends with an empty block
        {5, {""}},                                         // past the last separator: the file ends
        {40, {""}},
    };
    for (const Case& c : cases) {
        const auto read = readPage(c.page);
        const auto expected = drawBlocks(c.blocks);
        EXPECT_EQ(read.second, expected.second) << "page " << c.page;
        EXPECT_TRUE(read.first == expected.first) << "page " << c.page;
        EXPECT_EQ(presentation.blockStyle, uint8_t(c.blocks.size() - 1)) << "page " << c.page;
    }
}

TEST_F(PageDocument, ExtremePageNumbersReadPastTheEndOrFromTheStart) {
    // Counting separators up to the largest page number does not overflow.
    writeDocument("first words </p><p> page zero </p><p> page one </p><p>");
    const std::pair<int32_t, std::vector<std::string>> cases[] = {
        {INT32_MAX, {""}}, {INT32_MAX - 1, {""}}, {-1, {"first words "}}, {INT32_MIN, {"first words "}}};
    for (const auto& [page, blocks] : cases) {
        const auto read = readPage(page);
        const auto expected = drawBlocks(blocks);
        EXPECT_EQ(read.second, expected.second) << "page " << page;
        EXPECT_TRUE(read.first == expected.first) << "page " << page;
    }
}

TEST_F(PageDocument, StylesRunOnModuloEightFromTheCallersStyle) {
    writeDocument("</p><p> a <b> b <b> c <b> d </p><p>");
    const auto read = readPage(0, 6);
    const auto expected = drawBlocks({"a ", "b ", "c ", "d "}, 6);
    EXPECT_EQ(read.second, expected.second);
    EXPECT_TRUE(read.first == expected.first);
    EXPECT_EQ(presentation.blockStyle, 1);
}

TEST_F(PageDocument, MarkersGluedToWordsAreWords) {
    writeDocument("</p><p> word</p><p> <B> <br><br> <p> </p><p> next </p><p>");
    const auto read = readPage(0);
    const auto expected = drawBlocks({"word</p><p> <B> <br><br> <p> "});
    EXPECT_EQ(read.second, expected.second);
    EXPECT_TRUE(read.first == expected.first);
}

TEST_F(PageDocument, AMissingOrUnfinishedDocumentEndsAtTheEndOfTheFile) {
    const auto missing = readPage(2);
    EXPECT_EQ(missing.second, 0);
    EXPECT_TRUE(missing.first == drawBlocks({""}).first);

    writeDocument("</p><p> only the start of a page");
    const auto unfinished = readPage(0);
    const auto expected = drawBlocks({"only the start of a page "});
    EXPECT_EQ(unfinished.second, expected.second);
    EXPECT_TRUE(unfinished.first == expected.first);
}

TEST_F(PageDocument, LongTokensKeepTheirFirstSixtyThreeBytes) {
    const std::string longToken(10000, 'x');
    writeDocument("</p><p> " + longToken + " tail </p><p>");
    const auto read = readPage(0);
    const auto expected = drawBlocks({std::string(63, 'x') + " tail "});
    EXPECT_EQ(read.second, expected.second);
    EXPECT_TRUE(read.first == expected.first);
}

TEST_F(PageDocument, AnOverlongBlockKeepsTheWholeTokensThatFit) {
    // 400 words of 4 letters and a blank: 2000 bytes, more than the 1839 the buffer holds.
    std::string document = "</p><p> ";
    std::string kept;
    for (int w = 0; w < 400; ++w) {
        std::string word = "w";
        word += std::to_string(100 + w);
        document += word + " ";
        if (kept.size() + 5 <= 1839) kept += word + " ";
    }
    writeDocument(document + "</p><p>");
    const auto read = readPage(0);
    const auto expected = drawBlocks({kept});
    EXPECT_EQ(read.second, expected.second);
    EXPECT_TRUE(read.first == expected.first);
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
    EXPECT_EQ(std::count(beyond, static_cast<const uint8_t*>(std::end(screen.FrameBuffer)), uint8_t(0)), std::end(screen.FrameBuffer) - beyond);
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
