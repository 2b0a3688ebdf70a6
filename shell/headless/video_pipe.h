// Frames piped to ffmpeg as a 60-frames-a-second video: lossless FFV1 in a .mkv, H.264 (lossy) in
// a .mp4. ffmpeg writes a file of its own beside the video's name, moved to the name when it has
// finished cleanly.
#pragma once
#include <cstdint>
#include <string>

namespace headless {

struct VideoPipe {
    int fd = -1;
    int pid = -1;
    std::string path;     // the video's name
    std::string partial;  // the file ffmpeg writes until it is done
};

// The container a name asks for, by its ending in any case: "matroska" for ".mkv", "mp4" for
// ".mp4"; null for any other name.
const char* videoFormat(const std::string& path);
// Starts ffmpeg writing a new file beside `path`. Every name goes to ffmpeg as an argument of its
// own, never through a shell.
bool openVideo(VideoPipe& video, const std::string& path, std::string& error);
// Sends one 921,600-byte frame in FrameBuffer layout.
bool writeVideoFrame(VideoPipe& video, const uint8_t* picture);
// Closes the pipe and waits for ffmpeg. True when `keep` is and ffmpeg finished the file without
// error: the file then takes the video's name. Otherwise the partial file is removed and whatever
// has the name stays. A video pipe never opened closes with true.
bool closeVideo(VideoPipe& video, bool keep);

}  // namespace headless
