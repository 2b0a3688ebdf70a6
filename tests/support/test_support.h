// What the tests share: a seeded generator for test data and temporary folders of a test's own.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

// SplitMix64: a well-mixed 64-bit stream from a seed, the same on every build. For test data only;
// the presentation's own draws come from randomByte.
struct SplitMix {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Any 32-bit value, from the low half of the next draw.
    int32_t any32() { return int32_t(uint32_t(next())); }
    // A value in lo..hi, both included (hi >= lo).
    int32_t range(int32_t lo, int32_t hi) { return lo + int32_t(next() % uint64_t(int64_t(hi) - lo + 1)); }
};

// A fresh, empty folder under the system's temporary folder, named `prefix` and six random
// characters; it goes, with all it holds, when the object goes.
class TemporaryFolder {
  public:
    explicit TemporaryFolder(const std::string& prefix = "vortane-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make the folder " + pattern);
        path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of `name` inside the folder.
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// A temporary folder that is the working directory while the object lives, for code that opens
// fixed file names ("0.htm", "2.bmp") there; the previous working directory comes back after.
class WorkingFolder {
  public:
    explicit WorkingFolder(const std::string& prefix = "vortane-test")
        : previous_(std::filesystem::current_path()), folder_(prefix) {
        std::filesystem::current_path(folder_.path());
    }
    ~WorkingFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    const std::filesystem::path& path() const { return folder_.path(); }

  private:
    std::filesystem::path previous_;
    TemporaryFolder folder_;
};
