#include "shell/window/picture_fit.h"

#include "shell/screen.h"

PicturePlace fitPicture(int width, int height) {
    const int scale =
        width / PictureWidth < height / PictureHeight ? width / PictureWidth : height / PictureHeight;
    PicturePlace place{0, 0, PictureWidth * scale, PictureHeight * scale};
    if (scale < 1) {
        if (width * PictureHeight < height * PictureWidth) {
            place.width = width;
            place.height = width * PictureHeight / PictureWidth;
        } else {
            place.width = height * PictureWidth / PictureHeight;
            place.height = height;
        }
    }
    place.x = (width - place.width) / 2;
    place.y = (height - place.height) / 2;
    return place;
}
