// The picture's place in a window's drawing area, as both window backends paint it.
#include "shell/window/picture_fit.h"

#include <gtest/gtest.h>

TEST(PictureFit, WholeScalesCentredAndSmallerAreasKeepTheShape) {
    struct Case {
        int width, height;
        PicturePlace place;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},        // the window is the picture
        {1280, 960, {0, 0, 1280, 960}},      // --scale 2
        {1400, 1050, {60, 45, 1280, 960}},   // the fullscreen view of the Wine tests' screen
        {1300, 1199, {10, 119, 1280, 960}},  // the spare columns and rows split on either side
        {700, 500, {30, 10, 640, 480}},      // no whole factor above 1 fits
        {320, 480, {0, 120, 320, 240}},      // narrower than the picture: the width decides
        {640, 240, {160, 0, 320, 240}},      // lower than the picture: the height decides
        {80, 60, {0, 0, 80, 60}},            // the smallest framed window
    };
    for (const Case& c : cases) {
        const PicturePlace p = fitPicture(c.width, c.height);
        EXPECT_EQ(p.x, c.place.x) << c.width << " x " << c.height;
        EXPECT_EQ(p.y, c.place.y) << c.width << " x " << c.height;
        EXPECT_EQ(p.width, c.place.width) << c.width << " x " << c.height;
        EXPECT_EQ(p.height, c.place.height) << c.width << " x " << c.height;
    }
}
