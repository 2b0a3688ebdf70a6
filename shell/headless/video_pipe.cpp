// The ffmpeg child process of a --video run. Windows has no posix_spawn and WebAssembly starts no
// processes: there --video is refused.
#include "shell/headless/video_pipe.h"

#include <cctype>
#include <cstdio>

#include "shell/files/output_file.h"

#if defined(_WIN32) || defined(__EMSCRIPTEN__)
// Selects the stubs below, where opening fails with a message and closing has nothing to do.
#define VORTANE_NO_VIDEO 1
#endif

#ifndef VORTANE_NO_VIDEO
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include "shell/screen.h"

// POSIX leaves this declaration to the program; ffmpeg gets its environment through it.
extern char** environ;
#endif

namespace headless {

const char* videoFormat(const std::string& path) {
    if (path.size() < 4) return nullptr;
    std::string ending = path.substr(path.size() - 4);
    for (char& c : ending) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ending == ".mkv") return "matroska";
    if (ending == ".mp4") return "mp4";
    return nullptr;
}

#ifdef VORTANE_NO_VIDEO
bool openVideo(VideoPipe&, const std::string&, std::string& error) {
    error = "videos are not available in this build (no ffmpeg pipe here)";
    return false;
}

bool writeVideoFrame(VideoPipe&, const uint8_t*) { return false; }

bool closeVideo(VideoPipe&, bool) { return true; }
#else
bool openVideo(VideoPipe& video, const std::string& path, std::string& error) {
    const char* format = videoFormat(path);
    if (!format) {
        error = path + ": use a .mkv or .mp4 name";
        return false;
    }
    const std::string partial = files::makeFileBeside(path);
    if (partial.empty()) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // "file:" keeps ffmpeg from reading the name as an option or another protocol; the format is
    // named, since the partial file's own name does not say it.
    std::vector<std::string> args = {"ffmpeg",   "-nostdin", "-loglevel", "error", "-y",      "-f",
                                     "rawvideo", "-pix_fmt", "bgr24",     "-s",    "640x480", "-r",
                                     "60",       "-i",       "pipe:0",    "-vf",   "vflip"};
    if (std::string(format) == "mp4") {
        for (const char* a : {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-crf", "18"}) args.push_back(a);
    } else {
        for (const char* a : {"-c:v", "ffv1", "-level", "3", "-pix_fmt", "bgr0"}) args.push_back(a);
    }
    for (const char* a : {"-f", format}) args.push_back(a);
    args.push_back("file:" + partial);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int fds[2];
    if (pipe(fds) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        std::remove(partial.c_str());
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // A group of its own, so that Ctrl-C at a terminal reaches this program alone, which then
    // closes the pipe and lets ffmpeg finish; the signals this program ignores or catches take
    // their usual effect there.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGINT, SIGTERM}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "ffmpeg", &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    if (rc != 0) {
        close(fds[1]);
        std::remove(partial.c_str());
        error = std::string("cannot start ffmpeg: ") + std::strerror(rc);
        return false;
    }
    // A dead ffmpeg must show up as a failed write, not kill the run.
    std::signal(SIGPIPE, SIG_IGN);
    video.fd = fds[1];
    video.pid = pid;
    video.path = path;
    video.partial = partial;
    return true;
}

bool writeVideoFrame(VideoPipe& video, const uint8_t* picture) {
    if (video.fd < 0) return false;
    size_t done = 0;
    while (done < PictureBytes) {
        // A pipe may take only part of a frame, so the loop goes on from `done`; a write
        // interrupted by a signal is simply repeated.
        const ssize_t n = write(video.fd, picture + done, PictureBytes - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

bool closeVideo(VideoPipe& video, bool keep) {
    if (video.pid < 0) return true;
    if (video.fd >= 0) close(video.fd);
    video.fd = -1;
    int status = 0;
    while (waitpid(video.pid, &status, 0) < 0 && errno == EINTR) {
    }
    video.pid = -1;
    const bool finished = keep && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (finished && files::replaceWith(video.partial, video.path)) return true;
    std::remove(video.partial.c_str());
    return false;
}
#endif

}  // namespace headless
