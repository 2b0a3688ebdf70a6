// Shows run inside a test as vortane-headless runs its one: each frame's key events from a key
// script reach the step after it. And what runs are compared by: a fingerprint of every frame, the
// SHA-256 of chosen ones, the golden traces.
#pragma once
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "presentation/show.h"
#include "shell/files/sha256.h"
#include "shell/input/key_event.h"
#include "shell/input/key_replay.h"
#include "shell/input/key_script.h"
#include "shell/screen.h"

// The assets folder as the working directory while the object lives: a show reads "0.htm" and the
// pictures there by name. The previous working directory comes back after.
class InAssetsFolder {
  public:
    InAssetsFolder() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(VORTANE_SOURCE_DIR "/assets");
    }
    ~InAssetsFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    InAssetsFolder(const InAssetsFolder&) = delete;
    InAssetsFolder& operator=(const InAssetsFolder&) = delete;

  private:
    std::filesystem::path previous_;
};

// The events of a key script: a file of tests/scripts by its name ("flight"), or script text.
inline std::vector<input::KeyEvent> scriptFile(const std::string& name) {
    std::vector<input::KeyEvent> events;
    input::KeyScriptError error;
    if (!input::loadKeyScript(VORTANE_SOURCE_DIR "/tests/scripts/" + name + ".keys", events, error))
        throw std::runtime_error(name + ".keys:" + std::to_string(error.line) + ": " + error.message);
    return events;
}
inline std::vector<input::KeyEvent> scriptText(const std::string& text) {
    std::vector<input::KeyEvent> events;
    input::KeyScriptError error;
    if (!input::parseKeyScript(text, events, error))
        throw std::runtime_error("script line " + std::to_string(error.line) + ": " + error.message);
    return events;
}

// A show on the heap (a Show is about 8 MB) from its start, fed a script's events.
class ShowRun {
  public:
    explicit ShowRun(std::vector<input::KeyEvent> events) : show_(std::make_unique<Show>()) {
        replay_.events = std::move(events);
        startShow(*show_);
    }

    // The next frame; the script's events of the frame before reach its update.
    ShowFrame step() {
        const ShowFrame f = stepShow(*show_, keys_.data(), uint32_t(keys_.size()));
        keys_.clear();
        input::replayKeys(replay_, f.frame, keys_);
        return f;
    }
    // Adds a key event behind the script's: for a frame still to come, and none before the last event.
    void addEvent(uint32_t frame, uint32_t virtualKey, bool down) {
        replay_.events.push_back({frame, virtualKey, down, 0});
    }
    // The page the frame last stepped shows.
    int32_t page() const { return show_->presentation.PageNumber; }
    Show& show() { return *show_; }

    // Starts the show again on the same object, fed `events` from its first frame.
    void restart(std::vector<input::KeyEvent> events) {
        startShow(*show_);
        replay_ = {std::move(events), 0};
        keys_.clear();
    }

  private:
    std::unique_ptr<Show> show_;
    input::KeyReplay replay_;
    std::vector<KeyChange> keys_;
};

// A 64-bit fingerprint of a frame's 921,600 bytes: any two frames that differ in a byte differ in it
// but for chance. Far faster than SHA-256, for comparing every frame of long runs.
inline uint64_t frameFingerprint(const uint8_t* picture) {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < PictureBytes; i += 8) {
        uint64_t word;
        std::memcpy(&word, picture + i, 8);
        h = (h ^ word) * 0x100000001B3ull;
        h ^= h >> 29;
    }
    return h;
}

inline std::string frameSha256(const uint8_t* picture) { return files::sha256Hex(picture, PictureBytes); }

// One frame of a golden trace (tests/golden/NAME.trace, lines "N page [sha256]").
struct GoldenFrame {
    int32_t page;
    std::string hash;  // empty where the trace does not pin the frame's picture
};

// golden[N - 1] is frame N.
inline std::vector<GoldenFrame> goldenTrace(const std::string& name) {
    std::ifstream in(VORTANE_SOURCE_DIR "/tests/golden/" + name + ".trace");
    if (!in) throw std::runtime_error("cannot read " + name + ".trace");
    std::vector<GoldenFrame> frames;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        uint32_t frame = 0;
        GoldenFrame g{-1, ""};
        fields >> frame >> g.page >> g.hash;
        if (frame != frames.size() + 1)
            throw std::runtime_error(name + ".trace: frame " + std::to_string(frame));
        frames.push_back(g);
    }
    return frames;
}
