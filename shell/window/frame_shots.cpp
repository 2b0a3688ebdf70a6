// Saving the frame on screen under a name of its own.
#include "shell/window/frame_shots.h"

#include <cerrno>
#include <cstdio>

#include "shell/files/image_files.h"
#include "shell/files/output_file.h"

bool saveShot(const std::string& folder, const char* separator, uint32_t frame, const uint8_t* picture,
              ShotFormat format, std::string& path) {
    const char* extension = format == ShotFormat::Png ? "png" : "bmp";
    // A name seen free may be taken before the file is put there: the write then fails with EEXIST
    // and the next number is tried.
    for (uint32_t copy = 1; copy < 100000; ++copy) {
        char name[48];
        if (copy == 1)
            std::snprintf(name, sizeof name, "vortane-%06u.%s", unsigned(frame), extension);
        else
            std::snprintf(name, sizeof name, "vortane-%06u-%u.%s", unsigned(frame), unsigned(copy),
                          extension);
        path = folder.empty() ? std::string(name) : folder + separator + name;
        if (files::taken(path)) continue;
        const bool saved = format == ShotFormat::Png ? files::writePng(path, picture, false)
                                                     : files::writeBmp(path, picture, false);
        if (saved || errno != EEXIST) return saved;
    }
    errno = EEXIST;
    return false;
}
