// The headless backend: no window. Key events come from a script, frames go to the trace, the
// dumps and the video, and pauses move a virtual clock unless real time is asked for.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "shell/files/image_files.h"
#include "shell/files/sha256.h"
#include "shell/headless/session.h"
#include "shell/keys.h"
#include "shell/platform.h"
#include "shell/screen.h"

namespace headless {

Session& session() {
    static Session s;
    return s;
}

std::string shownPath(const std::string& path) {
    const Session& s = session();
    if (s.workFolder.empty() || std::filesystem::path(path).has_root_directory()) return path;
    const char last = s.workFolder.back();
    return path + " (in " + s.workFolder + (last == '/' || last == '\\' ? "" : "/") + ")";
}

namespace {

using Clock = std::chrono::steady_clock;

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

std::string frameFileName(const std::string& dir, uint32_t frame, const char* extension) {
    char name[32];
    std::snprintf(name, sizeof name, "%06u.%s", unsigned(frame), extension);
    return dir + "/" + name;
}

void fail(const std::string& message) {
    std::fprintf(stderr, "vortane-headless: %s\n", message.c_str());
    session().failed = true;
}

// Frames a list asked for that the run ended before drawing: a record that looks whole must be.
void checkDrawn(const FrameList& list, const char* option, uint32_t lastFrame) {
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
    pr.frames += 1;
    // Only runs longer than a few seconds report, and only to a terminal.
    if (!final &&
        (now - pr.start < std::chrono::seconds(3) || now - pr.lastReport < std::chrono::milliseconds(500)))
        return;
    if (final && !pr.shown) return;
    const double seconds = std::chrono::duration<double>(now - pr.start).count();
    const int32_t page = session().pageProbe ? session().pageProbe() : -1;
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
    if (s.trace) {
        const int32_t page = s.pageProbe ? s.pageProbe() : -1;
        if (s.traceHash || s.hashFrames.contains(frame))
            std::fprintf(s.trace, "%u %d %s\n", unsigned(frame), int(page),
                         files::sha256Hex(picture, PictureBytes).c_str());
        else
            std::fprintf(s.trace, "%u %d\n", unsigned(frame), int(page));
    }
    int32_t view = 0, count = 0;
    const int32_t* values = nullptr;
    if (s.measures && s.measuresProbe && s.measuresProbe(frame, view, values, count)) {
        std::fprintf(s.measures, "{\"frame\": %u, \"view\": %d, \"measures\": [", unsigned(frame), int(view));
        for (int32_t i = 0; i < count; ++i) std::fprintf(s.measures, i ? ", %d" : "%d", int(values[i]));
        std::fputs("]}\n", s.measures);
    }
    if (s.dumpFrames.contains(frame)) {
        const std::string bmp = headless::frameFileName(s.dumpDir, frame, "bmp");
        const std::string png = headless::frameFileName(s.dumpDir, frame, "png");
        if (!files::writeBmp(bmp, picture)) headless::fail("cannot write " + headless::shownPath(bmp));
        if (!files::writePng(png, picture)) headless::fail("cannot write " + headless::shownPath(png));
    }
    if (s.video.fd >= 0 && !headless::writeVideoFrame(s.video, picture)) {
        headless::fail("ffmpeg stopped taking frames for " + s.video.path);
        headless::closeVideo(s.video);
    }
    input::recordFrame(s.recording, frame, picture);
    if (!input::frameMatches(s.checks, frame, picture)) {
        std::fprintf(stderr, "vortane-headless: %s\n", input::differsMessage(frame).c_str());
        s.differsAt = frame;
    }
    if (s.progress) headless::reportProgress(frame, false);
}

bool platform::pumpEvents(uint32_t frame, std::vector<KeyChange>& keys) {
    headless::Session& s = session();
    // A frame that differs from the recording ends the run at once: what follows would differ too.
    if (s.differsAt != 0) return true;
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
    if (s.trace) {
        const bool bad = std::ferror(s.trace) != 0;
        const bool closeFailed = s.traceToStdout ? std::fflush(s.trace) != 0 : std::fclose(s.trace) != 0;
        if (bad || closeFailed) headless::fail("cannot write the trace");
    }
    s.trace = nullptr;
    if (s.measures) {
        const bool bad = std::ferror(s.measures) != 0;
        const bool closeFailed =
            s.measuresToStdout ? std::fflush(s.measures) != 0 : std::fclose(s.measures) != 0;
        if (bad || closeFailed) headless::fail("cannot write the measures");
        s.measures = nullptr;
    }
    if (s.video.pid >= 0 && !headless::closeVideo(s.video))
        headless::fail("ffmpeg could not finish " + s.video.path);
    std::string error;
    if (!input::finishRecording(s.recording, s.lastFrame, s.lastPicture, error)) headless::fail(error);
    // A run stopped by a differing frame draws none of the frames after it: that is its finding.
    if (s.differsAt != 0) return 3;
    headless::checkDrawn(s.dumpFrames, "--dump", s.lastFrame);
    headless::checkDrawn(s.hashFrames, "--hash-frames", s.lastFrame);
    // A run whose records are incomplete must not look like a success.
    return s.failed ? 1 : 0;
}
