// The pictures drawn in memory are the files the presentation ships, byte for byte, in any order
// and drawn again: the web page draws them at start-up instead of downloading them.
#include "pictures/background_pictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> shippedPixels(char number) {
    std::ifstream in(std::string(VORTANE_SOURCE_DIR "/assets/") + number + ".bmp", std::ios::binary);
    std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (file.size() < 54) return {};
    return {file.begin() + 54, file.end()};
}

TEST(BackgroundPictures, EqualTheShippedFilesInAnyOrderAndDrawnAgain) {
    for (const char number : {'4', '1', '2', '4', '2', '1'}) {
        const std::vector<uint8_t> shipped = shippedPixels(number);
        ASSERT_EQ(shipped.size(), 640u * 480u * 3u) << number;
        const uint8_t* drawn = drawBackgroundPicture(number);
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(std::memcmp(drawn, shipped.data(), shipped.size()), 0) << "picture " << number;
    }
}

TEST(BackgroundPictures, OnlyThePicturesThePagesUseExist) {
    for (const char number : {'0', '3', '5', 'a'})
        EXPECT_EQ(drawBackgroundPicture(number), nullptr) << number;
}

}  // namespace
