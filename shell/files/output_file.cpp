// Output files made whole beside their target and moved into place, and output files opened
// without following a link. Windows has no links to fear here and no rename over a file, so it
// takes its own calls for the same steps.
#include "shell/files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace files {
namespace {

#ifdef _WIN32
int openExclusive(const std::string& name) {
    return _open(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int closeFile(int fd) { return _close(fd); }
int currentProcess() { return _getpid(); }
std::FILE* openStream(int fd) { return _fdopen(fd, "wb"); }
#else
int openExclusive(const std::string& name) {
    int flags = O_WRONLY | O_CREAT | O_EXCL;
#ifdef O_CLOEXEC
    flags |= O_CLOEXEC;  // never inherited by the video's ffmpeg
#endif
    return open(name.c_str(), flags, 0644);
}
int closeFile(int fd) { return close(fd); }
int currentProcess() { return int(getpid()); }
std::FILE* openStream(int fd) { return fdopen(fd, "wb"); }
#endif

// A name in the folder of `path` that no other writer uses: hidden, the target's own name, then
// the process and a changing number, so that a file left by a run killed midway shows what it was.
std::string besideName(const std::string& path, uint32_t attempt) {
    static std::atomic<uint32_t> counter{0};
    const std::filesystem::path target(path);
    const uint64_t clock = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    const uint32_t mixed = uint32_t(clock ^ (clock >> 32)) ^ (counter++ * 0x9E3779B9u) ^ (attempt << 24);
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, ".%d-%08x.part", currentProcess(), unsigned(mixed));
    std::string name = ".";
    name += target.filename().string();
    name += suffix;
    return (target.parent_path() / name).string();
}

// Only a file or a link at the name may be replaced: a device, a pipe or a folder is no output
// of ours.
bool replaceable(const std::string& path) {
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = EISDIR;
        return false;
    }
#else
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EEXIST;
        return false;
    }
#endif
    return true;
}

// Opens a new file beside `path`; -1 with errno when none can be made.
int openBeside(const std::string& path, std::string& name) {
    if (!replaceable(path)) return -1;
    for (uint32_t attempt = 0; attempt < 64; ++attempt) {
        name = besideName(path, attempt);
        const int fd = openExclusive(name);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void removeKeepingErrno(const std::string& name) {
    const int saved = errno;
    std::remove(name.c_str());
    errno = saved;
}

}  // namespace

bool replaceWith(const std::string& made, const std::string& path) {
#ifdef _WIN32
    const bool moved = MoveFileExA(made.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    if (!moved) errno = EACCES;
#else
    const bool moved = std::rename(made.c_str(), path.c_str()) == 0;
#endif
    if (!moved) removeKeepingErrno(made);
    return moved;
}

std::string makeFileBeside(const std::string& path) {
    std::string name;
    const int fd = openBeside(path, name);
    if (fd < 0) return "";
    if (closeFile(fd) != 0) {
        removeKeepingErrno(name);
        return "";
    }
    return name;
}

namespace {

// Puts the finished file `made` at `path` only where nothing is there: a hard link cannot be made
// over a name, so a file that appears meanwhile is kept too. A file system without hard links
// takes a rename once the name is seen free.
bool placeWithout(const std::string& made, const std::string& path) {
#ifdef _WIN32
    if (MoveFileExA(made.c_str(), path.c_str(), 0) != 0) return true;
    const DWORD error = GetLastError();
    errno = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? EEXIST : EACCES;
    removeKeepingErrno(made);
    return false;
#else
    if (link(made.c_str(), path.c_str()) == 0) {
        std::remove(made.c_str());
        return true;
    }
    const int error = errno;
    struct stat st;
    const bool free = lstat(path.c_str(), &st) != 0 && errno == ENOENT;
    if (error != EEXIST && free) return replaceWith(made, path);
    errno = free ? error : EEXIST;
    removeKeepingErrno(made);
    return false;
#endif
}

bool writeBeside(const std::string& path, const std::function<bool(std::FILE*)>& write, bool replace) {
    if (!replace && taken(path)) {
        errno = EEXIST;
        return false;
    }
    std::string name;
    const int fd = openBeside(path, name);
    if (fd < 0) return false;
    std::FILE* file = openStream(fd);
    if (!file) {
        closeFile(fd);
        removeKeepingErrno(name);
        return false;
    }
    errno = 0;
    bool ok = write(file) && std::fflush(file) == 0 && std::ferror(file) == 0;
    int error = errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        errno = error != 0 ? error : EIO;
        removeKeepingErrno(name);
        return false;
    }
    return replace ? replaceWith(name, path) : placeWithout(name, path);
}

}  // namespace

bool writeWholeFile(const std::string& path, const std::function<bool(std::FILE*)>& write) {
    return writeBeside(path, write, true);
}

bool writeNewFile(const std::string& path, const std::function<bool(std::FILE*)>& write) {
    return writeBeside(path, write, false);
}

bool taken(const std::string& path) {
    std::error_code ec;
    const std::filesystem::file_type type = std::filesystem::symlink_status(path, ec).type();
    return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
}

bool sameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec) && !ec;
    return fs::absolute(a, ec).lexically_normal() == fs::absolute(b, ec).lexically_normal();
}

std::FILE* openOutputFile(const std::string& path) {
#ifdef _WIN32
    return std::fopen(path.c_str(), "wb");
#else
    int flags = O_WRONLY | O_CREAT | O_TRUNC;
#ifdef O_NOFOLLOW
    flags |= O_NOFOLLOW;
#endif
#ifdef O_CLOEXEC
    flags |= O_CLOEXEC;
#endif
    const int fd = open(path.c_str(), flags, 0644);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        const int saved = errno;
        close(fd);
        errno = saved;
    }
    return file;
#endif
}

}  // namespace files
