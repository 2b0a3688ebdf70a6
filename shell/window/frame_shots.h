// The frames the window's F12 saves: vortane-NNNNNN.png (.bmp on Windows), NNNNNN the frame number
// as vortane-headless counts it, in the folder the program was started in. Every backend saves
// through saveShot, so no shot ever replaces a file.
#pragma once
#include <cstdint>
#include <string>

enum class ShotFormat { Png, Bmp };

// Saves `picture` (a whole frame, as files::writePng takes it) under the first free name of
// FOLDER/vortane-NNNNNN.EXT, FOLDER/vortane-NNNNNN-2.EXT, -3 and on; `folder` "" is the working
// folder, `separator` what joins it to the name. `path` gets the name written, or the one that
// could not be: then the result is false, with errno.
bool saveShot(const std::string& folder, const char* separator, uint32_t frame, const uint8_t* picture,
              ShotFormat format, std::string& path);
