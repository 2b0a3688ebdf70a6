// What a headless run is fed and what it records: the key script or the random keys, the stop
// frame, the trace, the frame dumps and the video. vortane-headless fills this in before the
// program entry runs.
#pragma once
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/headless/frame_list.h"
#include "shell/headless/video_pipe.h"
#include "shell/input/key_replay.h"
#include "shell/input/random_keys.h"
#include "shell/input/recording.h"

namespace headless {

// An output written line by line as the run goes: the trace or the measures.
struct OutputStream {
    std::FILE* file = nullptr;
    std::string what;     // "the trace", as messages name it
    std::string path;     // the name on the command line; "-" is standard output
    bool failed = false;  // a write failed and was reported: nothing more goes to it
};

struct Session {
    input::KeyReplay script;         // the key script's events
    input::CheckpointPlayer checks;  // and its checkpoints
    input::KeyRecording recording;   // --record: the events played and checkpoints, when open
    uint32_t differsAt = 0;          // the first frame that differed from a checkpoint, 0 for none
    bool randomKeysOn = false;       // key events made up from a seed, not read from a script
    input::RandomKeys randomKeys{};
    uint64_t stopAfterFrame = 0;  // 0: run until the presentation ends
    OutputStream trace;
    bool traceHash = false;  // hash every frame
    FrameList hashFrames;    // or only these
    FrameList dumpFrames;
    std::string dumpDir;
    VideoPipe video;
    bool realTime = false;
    uint64_t virtualMilliseconds = 0;  // the virtual clock: every pause moves it on
    bool progress = false;             // frames, rate and page on standard error
    int32_t (*pageProbe)() = nullptr;  // the page shown, for the trace
    OutputStream measures;             // the ergonomic measures of every assessed frame
    // True when the frame about to be shown was assessed: its view and its measures.
    bool (*measuresProbe)(uint32_t frame, int32_t& view, const int32_t*& values, int32_t& count) = nullptr;
    uint32_t lastFrame = 0;                // the frame last shown
    const uint8_t* lastPicture = nullptr;  // and its picture
    bool failed = false;                   // an output could not be written
    bool recordingFailureShown = false;    // the recording's write error has been reported
    bool stopNow = false;                  // an output the run cannot go on without has failed
    std::string workFolder;  // the folder of -C as typed, named beside relative paths in messages
};

Session& session();

// Opens an output for the run: "-" is standard output; any other name is made or emptied, and a
// symbolic link at the name is refused. False, with the message in `error`, when it cannot be.
bool openOutput(OutputStream& out, const std::string& what, const std::string& path, std::string& error);

// SIGINT and SIGTERM stop the run after the frame being drawn, every output closed whole; the
// same signal again ends the process at once.
void stopOnSignals();
// The signal that asked the run to stop, 0 for none.
int stopSignal();

// A path as messages show it: a relative one with the folder it was taken in, after -C, as
// "trace.txt (in assets/)".
std::string shownPath(const std::string& path);

}  // namespace headless
