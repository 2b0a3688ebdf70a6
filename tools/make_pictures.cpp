// make_pictures: writes the presentation's three background pictures, 1.bmp, 2.bmp and 4.bmp
// (pictures/background_pictures.cpp draws them).
//
//   make_pictures OUTDIR          writes OUTDIR/1.bmp, OUTDIR/2.bmp and OUTDIR/4.bmp
//   make_pictures --png OUTDIR    the same, plus 1.png, 2.png and 4.png to look at
#include <cstdio>
#include <cstring>
#include <string>

#include "pictures/background_pictures.h"
#include "shell/files/image_files.h"

namespace {

// Draws picture `number` and writes it as number.bmp (and number.png).
bool writeBoth(const std::string& dir, char number, bool png) {
    const uint8_t* picture = drawBackgroundPicture(number);
    const std::string name = dir + "/" + number;
    bool ok = files::writeBmp(name + ".bmp", picture);
    if (png) ok = files::writePng(name + ".png", picture) && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const bool png = argc == 3 && std::strcmp(argv[1], "--png") == 0;
    if (argc != (png ? 3 : 2)) {
        std::fprintf(stderr, "usage: make_pictures [--png] OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[argc - 1];
    bool ok = true;
    for (const char number : {'1', '2', '4'}) ok = writeBoth(dir, number, png) && ok;
    if (!ok) std::fprintf(stderr, "make_pictures: could not write the pictures into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
