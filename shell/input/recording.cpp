// Writing recordings with their checkpoints, and checking a played script's checkpoints.
#include "shell/input/recording.h"

#include <cerrno>
#include <cstring>

#include "shell/files/sha256.h"
#include "shell/screen.h"

namespace input {

std::string frameSha256(const uint8_t* picture) { return files::sha256Hex(picture, PictureBytes); }

namespace {

void writeLine(KeyRecording& r, const std::string& line) {
    if (!r.file || r.failed) return;
    if (std::fputs(line.c_str(), r.file) < 0 || std::fputc('\n', r.file) == EOF || std::fflush(r.file) != 0) {
        r.failed = true;
        r.systemError = errno;
    }
}

std::string reason(const KeyRecording& r) {
    return "cannot write the recording " + r.path +
           (r.systemError ? std::string(": ") + std::strerror(r.systemError) : "");
}

}  // namespace

bool startRecording(KeyRecording& r, const std::string& path, const std::string& header, std::string& error) {
    r = KeyRecording{};
    r.path = path;
    r.file = std::fopen(path.c_str(), "wb");
    if (!r.file) {
        error = "cannot make the recording " + path + ": " + std::strerror(errno);
        return false;
    }
    size_t start = 0;
    while (start < header.size()) {
        const size_t end = header.find('\n', start);
        const std::string line =
            header.substr(start, end == std::string::npos ? std::string::npos : end - start);
        writeLine(r, "# " + line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (r.failed) {
        error = reason(r);
        std::fclose(r.file);
        r.file = nullptr;
        return false;
    }
    return true;
}

void recordKey(KeyRecording& r, uint32_t frame, uint32_t virtualKey, bool down) {
    const std::string line = formatKeyEvent(KeyEvent{frame, virtualKey, down, 0});
    if (!line.empty()) writeLine(r, line);
}

void recordFrame(KeyRecording& r, uint32_t frame, const uint8_t* picture) {
    if (!r.file || frame % CheckpointEvery != 0 || frame == r.lastCheck) return;
    writeLine(r, formatCheckpoint(frame, frameSha256(picture)));
    r.lastCheck = frame;
}

bool finishRecording(KeyRecording& r, uint32_t lastFrame, const uint8_t* lastPicture, std::string& error) {
    if (!r.file) return true;
    if (lastFrame > 0 && lastPicture && lastFrame != r.lastCheck) {
        writeLine(r, formatCheckpoint(lastFrame, frameSha256(lastPicture)));
        r.lastCheck = lastFrame;
    }
    writeLine(r, "# the show ended after frame " + std::to_string(lastFrame));
    // A full disc may show only when the file is closed.
    if (std::fclose(r.file) != 0 && !r.failed) {
        r.failed = true;
        r.systemError = errno;
    }
    r.file = nullptr;
    if (r.failed) error = reason(r);
    return !r.failed;
}

bool frameMatches(CheckpointPlayer& player, uint32_t frame, const uint8_t* picture) {
    while (player.next < player.checks.size() && player.checks[player.next].frame < frame) ++player.next;
    std::string shown;
    while (player.next < player.checks.size() && player.checks[player.next].frame == frame) {
        if (shown.empty()) shown = frameSha256(picture);
        if (player.checks[player.next].sha256 != shown) return false;
        ++player.next;
    }
    return true;
}

std::string differsMessage(uint32_t frame) {
    return "frame " + std::to_string(frame) + " differs from the recording";
}

}  // namespace input
