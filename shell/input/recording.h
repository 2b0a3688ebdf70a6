// Recordings that prove themselves: a recorder writes the key events a show got and, every 60
// frames and at the last frame shown, a checkpoint with the frame's SHA-256; a player checks each
// checkpoint it reaches against the frame it shows.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/input/key_script.h"

namespace input {

// Frames between two checkpoints of a recording.
constexpr uint32_t CheckpointEvery = 60;

// The SHA-256 of a frame's 921,600 bytes, as --hash prints it and checkpoints hold it.
std::string frameSha256(const uint8_t* picture);

struct KeyRecording {
    std::FILE* file = nullptr;
    std::string path;
    bool failed = false;     // a line could not be written
    int systemError = 0;     // the errno of the first failure
    uint32_t lastCheck = 0;  // the frame of the last checkpoint written
};

// Replaces the file at `path` with a new recording headed by the comment lines of `header` (each
// line "# ..."). False, with the reason in `error`, when it cannot be made.
bool startRecording(KeyRecording& r, const std::string& path, const std::string& header, std::string& error);
// One key event, at the frame whose pump delivered it. Every line is flushed as it is written, so a
// session cut short still plays up to its cut.
void recordKey(KeyRecording& r, uint32_t frame, uint32_t virtualKey, bool down);
// A frame shown: its checkpoint when its number is a multiple of CheckpointEvery.
void recordFrame(KeyRecording& r, uint32_t frame, const uint8_t* picture);
// The last frame shown: its checkpoint (unless it has one), a closing comment naming it, and the
// file closed. False, with the reason in `error`, when any of the recording could not be written.
bool finishRecording(KeyRecording& r, uint32_t lastFrame, const uint8_t* lastPicture, std::string& error);

// The checkpoints of a script being played, in frame order.
struct CheckpointPlayer {
    std::vector<Checkpoint> checks;
    size_t next = 0;  // the first checkpoint not yet reached
};

// Checks every checkpoint of frame `frame` against its picture; false when one differs. The frames
// must come in order; checkpoints of frames already gone are passed over.
bool frameMatches(CheckpointPlayer& player, uint32_t frame, const uint8_t* picture);

// The one line a player says when a frame differs: "frame N differs from the recording".
std::string differsMessage(uint32_t frame);

}  // namespace input
