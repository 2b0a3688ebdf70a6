// Frames piped to ffmpeg as a 60-frames-a-second video: lossless FFV1 by default, H.264 (lossy)
// when the file name ends in ".mp4".
#pragma once
#include <cstdint>
#include <string>

namespace headless {

struct VideoPipe {
    int fd = -1;
    int pid = -1;
    std::string path;
};

// True when the file name asks for H.264 (".mp4"), false for lossless FFV1.
bool videoIsLossy(const std::string& path);
// Starts ffmpeg writing `path`. The path goes to ffmpeg as one argument, never through a shell.
bool openVideo(VideoPipe& video, const std::string& path, std::string& error);
// Sends one 921,600-byte frame in FrameBuffer layout.
bool writeVideoFrame(VideoPipe& video, const uint8_t* picture);
// Closes the pipe and waits for ffmpeg; true when it finished the file without error.
bool closeVideo(VideoPipe& video);

}  // namespace headless
