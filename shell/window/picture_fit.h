// Where the picture goes in a window's drawing area: every window backend places it the same way.
#pragma once

struct PicturePlace {
    int x, y, width, height;
};

// The place of the picture in an area of width x height: the largest whole scale that fits,
// centred; an area smaller than the picture gets the largest fit that keeps its shape.
PicturePlace fitPicture(int width, int height);
