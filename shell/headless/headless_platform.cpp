// The headless backend: no window. Key events come from a script, frames go to the trace, the
// dumps and the video, and pauses move a virtual clock unless real time is asked for.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "shell/files/image_files.h"
#include "shell/files/output_file.h"
#include "shell/files/sha256.h"
#include "shell/headless/session.h"
#include "shell/keys.h"
#include "shell/platform.h"
#include "shell/screen.h"

namespace headless {

// The one session of the process, built on the first call; the platform functions below read and
// change this same object.
Session& session() {
    static Session s;
    return s;
}

// A path from the root, or any path when no folder was given, comes back unchanged.
std::string shownPath(const std::string& path) {
    const Session& s = session();
    if (s.workFolder.empty() || std::filesystem::path(path).has_root_directory()) return path;
    const char last = s.workFolder.back();
    return path + " (in " + s.workFolder + (last == '/' || last == '\\' ? "" : "/") + ")";
}

namespace {

volatile std::sig_atomic_t caughtSignal = 0;

void catchStopSignal(int signal) { caughtSignal = signal; }

}  // namespace

void stopOnSignals() {
    for (int signal : {SIGINT, SIGTERM}) {
#ifdef _WIN32
        if (std::signal(signal, catchStopSignal) == SIG_IGN) std::signal(signal, SIG_IGN);
#else
        // A signal ignored from the start stays ignored: a shell's background job keeps out of
        // the terminal's Ctrl-C so. SA_RESTART: a write the signal comes in is finished, not
        // failed. SA_RESETHAND: the same signal again is not caught, so it ends a run that cannot
        // get to its next frame.
        struct sigaction action {};
        if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
        action = {};
        action.sa_handler = catchStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        sigaction(signal, &action, nullptr);
#endif
    }
}

int stopSignal() { return caughtSignal; }

bool openOutput(OutputStream& out, const std::string& what, const std::string& path, std::string& error) {
    out = OutputStream{};
    out.what = what;
    out.path = path;
    if (path == "-") {
        out.file = stdout;
        return true;
    }
    out.file = files::openOutputFile(path);
    if (out.file) return true;
    const int reason = errno;
    error = "cannot write " + what + " " + shownPath(path) + ": " +
            (reason == ELOOP
                 ? std::string("it is a symbolic link, which is never written through; name the file itself")
                 : std::strerror(reason));
    return false;
}

namespace {

using Clock = std::chrono::steady_clock;

// `start` is set when progress() is first called, so the rate counts from the first reported
// frame, not from the launch of the program.
struct Progress {
    Clock::time_point start = Clock::now();
    Clock::time_point lastReport = start;
    uint64_t frames = 0;
    bool shown = false;
};

Progress& progress() {
    static Progress p;
    return p;
}

// Zeros pad to six digits so that names sort in frame order up to 999999; larger numbers grow
// longer, and ten digits still fit in `name`.
std::string frameFileName(const std::string& dir, uint32_t frame, const char* extension) {
    char name[32];
    std::snprintf(name, sizeof name, "%06u.%s", unsigned(frame), extension);
    return dir + "/" + name;
}

// Only notes the failure: the run goes on, and closeWindow turns the flag into exit status 1 once
// the outputs are closed.
void fail(const std::string& message) {
    std::fprintf(stderr, "vortane-headless: %s\n", message.c_str());
    session().failed = true;
}

// The first write error of an output is said at once; the output then takes nothing more.
void checkWritten(OutputStream& out, bool written) {
    if (written || out.failed) return;
    out.failed = true;
    fail("cannot write " + out.what + " " + shownPath(out.path) + ": " + std::strerror(errno));
}

bool writable(const OutputStream& out) { return out.file && !out.failed; }

// Lines wait in the stream's buffer for at most a second, so a reader following the file sees the
// run go on.
void flushNow(OutputStream& out) {
    if (writable(out)) checkWritten(out, std::fflush(out.file) == 0);
}

void flushEverySecond() {
    static Clock::time_point lastFlush = Clock::now();
    const Clock::time_point now = Clock::now();
    if (now - lastFlush < std::chrono::seconds(1)) return;
    lastFlush = now;
    flushNow(session().trace);
    flushNow(session().measures);
}

// Flushed and closed (standard output only flushed); an error is said unless one was.
void closeOutput(OutputStream& out) {
    if (!out.file) return;
    errno = 0;
    const bool bad = std::ferror(out.file) != 0;
    const bool closed = out.file == stdout ? std::fflush(out.file) == 0 : std::fclose(out.file) == 0;
    if (errno == 0) errno = EIO;
    checkWritten(out, !bad && closed);
    out.file = nullptr;
}

// The recording's write error, said once, as soon as it happens.
void checkRecording() {
    Session& s = session();
    if (!s.recording.failed || s.recordingFailureShown) return;
    s.recordingFailureShown = true;
    fail(input::recordingError(s.recording));
}

// Frames a list asked for that the run ended before drawing: a record that looks whole must be.
void checkDrawn(const FrameList& list, const char* option, uint32_t lastFrame) {
    // With 205 as the last frame, a list "1,64,200-210" leaves 206-210, reported as "frames
    // 206-210 were never drawn".
    const FrameList missing = list.after(lastFrame);
    if (missing.empty()) return;
    const bool one = missing.count() == 1;
    fail(std::string(option) + (one ? ": frame " : ": frames ") + formatFrameList(missing) +
         (one ? " was" : " were") + " never drawn (the presentation ended after frame " +
         std::to_string(lastFrame) + ")");
}

void reportProgress(uint32_t frame, bool final) {
    Progress& pr = progress();
    const Clock::time_point now = Clock::now();
    // Counted before the early return, so the rate includes frames that print nothing.
    pr.frames += 1;
    // Only runs longer than a few seconds report, and only to a terminal.
    if (!final &&
        (now - pr.start < std::chrono::seconds(3) || now - pr.lastReport < std::chrono::milliseconds(500)))
        return;
    // A run too short to have printed a report has no line to finish.
    if (final && !pr.shown) return;
    const double seconds = std::chrono::duration<double>(now - pr.start).count();
    const int32_t page = session().pageProbe ? session().pageProbe() : -1;
    // The carriage return writes over the previous report, and the trailing spaces cover one that
    // was slightly longer; the final report adds the newline.
    std::fprintf(stderr, "\rframe %u  %.0f frames/s  page %d   %s", unsigned(frame),
                 seconds > 0 ? double(pr.frames) / seconds : 0.0, int(page), final ? "\n" : "");
    std::fflush(stderr);
    pr.lastReport = now;
    pr.shown = true;
}

}  // namespace

}  // namespace headless

using headless::session;

void platform::openWindow() {}

void platform::showPicture(const uint8_t* picture, uint32_t frame) {
    headless::Session& s = session();
    s.lastFrame = frame;
    s.lastPicture = picture;
    if (headless::writable(s.trace)) {
        const int32_t page = s.pageProbe ? s.pageProbe() : -1;
        const int written = s.traceHash || s.hashFrames.contains(frame)
                                ? std::fprintf(s.trace.file, "%u %d %s\n", unsigned(frame), int(page),
                                               files::sha256Hex(picture, PictureBytes).c_str())
                                : std::fprintf(s.trace.file, "%u %d\n", unsigned(frame), int(page));
        headless::checkWritten(s.trace, written >= 0);
    }
    int32_t view = 0, count = 0;
    const int32_t* values = nullptr;
    if (headless::writable(s.measures) && s.measuresProbe && s.measuresProbe(frame, view, values, count)) {
        std::string line = "{\"frame\": " + std::to_string(frame) + ", \"view\": " + std::to_string(view) +
                           ", \"measures\": [";
        for (int32_t i = 0; i < count; ++i) line += (i ? ", " : "") + std::to_string(values[i]);
        line += "]}\n";
        headless::checkWritten(s.measures, std::fputs(line.c_str(), s.measures.file) >= 0);
    }
    if (s.dumpFrames.contains(frame)) {
        const std::string bmp = headless::frameFileName(s.dumpDir, frame, "bmp");
        const std::string png = headless::frameFileName(s.dumpDir, frame, "png");
        if (!files::writeBmp(bmp, picture)) headless::fail("cannot write " + headless::shownPath(bmp));
        if (!files::writePng(png, picture)) headless::fail("cannot write " + headless::shownPath(png));
    }
    if (s.video.fd >= 0 && !headless::writeVideoFrame(s.video, picture)) {
        // A video with a gap is no video of the run: it goes, and the run with it.
        headless::fail("ffmpeg stopped taking frames for " + headless::shownPath(s.video.path) +
                       "; the video is not kept");
        headless::closeVideo(s.video, false);
        s.stopNow = true;
    }
    input::recordFrame(s.recording, frame, picture);
    headless::checkRecording();
    headless::flushEverySecond();
    if (!input::frameMatches(s.checks, frame, picture)) {
        std::fprintf(stderr, "vortane-headless: %s\n", input::differsMessage(frame).c_str());
        s.differsAt = frame;
    }
    if (s.progress) headless::reportProgress(frame, false);
}

bool platform::pumpEvents(uint32_t frame, std::vector<KeyChange>& keys) {
    headless::Session& s = session();
    // A frame that differs from the recording ends the run at once: what follows would differ too.
    if (s.differsAt != 0 || s.stopNow || headless::stopSignal() != 0) return true;
    const size_t first = keys.size();
    input::replayKeys(s.script, frame, keys);
    if (s.randomKeysOn) {
        input::KeyEvent made[input::RandomKeyEventsPerFrame];
        const uint32_t n =
            input::randomKeyEvents(s.randomKeys, frame, s.pageProbe ? s.pageProbe() : -1, made);
        for (uint32_t i = 0; i < n; ++i) keys.push_back({made[i].virtualKey, made[i].down});
    }
    for (size_t i = first; i < keys.size(); ++i)
        input::recordKey(s.recording, frame, keys[i].virtualKey, keys[i].down);
    headless::checkRecording();
    // Stopping after a chosen frame ends the run as a closed window does.
    return s.stopAfterFrame != 0 && frame >= s.stopAfterFrame;
}

// A run without a window never pauses.
bool platform::holdsFrame() { return false; }

void platform::hold(uint32_t milliseconds) {
    headless::Session& s = session();
    s.virtualMilliseconds += milliseconds;
    if (s.realTime) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int platform::closeWindow() {
    headless::Session& s = session();
    if (s.progress) headless::reportProgress(s.lastFrame, true);
    headless::closeOutput(s.trace);
    headless::closeOutput(s.measures);
    if (s.video.pid >= 0 && !headless::closeVideo(s.video, true))
        headless::fail("ffmpeg could not finish " + headless::shownPath(s.video.path) +
                       "; the video is not kept");
    std::string error;
    if (!input::finishRecording(s.recording, s.lastFrame, s.lastPicture, error) && !s.recordingFailureShown)
        headless::fail(error);
    if (const int signal = headless::stopSignal()) {
        std::fprintf(stderr, "vortane-headless: stopped by %s after frame %u\n",
                     signal == SIGINT ? "SIGINT" : "SIGTERM", unsigned(s.lastFrame));
        return 128 + signal;
    }
    // A run stopped by a differing frame draws none of the frames after it: that is its finding.
    if (s.differsAt != 0) return 3;
    headless::checkDrawn(s.dumpFrames, "--dump", s.lastFrame);
    headless::checkDrawn(s.hashFrames, "--hash-frames", s.lastFrame);
    // A run whose records are incomplete must not look like a success.
    return s.failed ? 1 : 0;
}
