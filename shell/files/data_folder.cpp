// The data folder lookup shared by vortane and vortane-headless; only programFolder differs by
// platform.
#include "shell/files/data_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace fs = std::filesystem;

std::string programFolder(const char* argv0) {
    std::error_code ec;
#ifdef _WIN32
    char name[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, name, MAX_PATH);
    if (length > 0 && length < MAX_PATH) return fs::path(std::string(name, length)).parent_path().string();
#else
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && self.is_absolute()) return self.parent_path().string();
#endif
    // argv0 names a file only when it holds a folder separator; a bare name came through PATH.
    if (argv0 == nullptr) return "";
    const fs::path started(argv0);
    if (!started.has_parent_path()) return "";
    const fs::path absolute = fs::absolute(started, ec);
    return ec ? "" : absolute.parent_path().string();
}

std::string installedDataFolder() {
    const char* given = std::getenv("VORTANE_DATA_DIR");
    if (given != nullptr && *given != '\0') return given;
#ifdef VORTANE_INSTALLED_DATA_DIR
    return VORTANE_INSTALLED_DATA_DIR;
#else
    return "";
#endif
}

std::vector<std::string> dataFolderCandidates(const char* argv0) {
    std::vector<std::string> folders;
    std::error_code ec;
    const fs::path working = fs::current_path(ec);
    if (!ec) folders.push_back(working.string());
    for (const std::string& folder : {programFolder(argv0), installedDataFolder()})
        if (!folder.empty()) folders.push_back(folder);
    return folders;
}

std::string firstDataFolder(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        std::error_code ec;
        if (fs::is_regular_file(fs::path(folder) / "0.htm", ec)) return folder;
    }
    return "";
}

void enterDataFolder(const char* program, const char* argv0) {
    const std::vector<std::string> folders = dataFolderCandidates(argv0);
    const std::string chosen = firstDataFolder(folders);
    if (!chosen.empty()) {
        std::error_code ec;
        fs::current_path(chosen, ec);
        if (ec)
            std::fprintf(stderr, "%s: cannot work in %s: %s\n", program, chosen.c_str(),
                         ec.message().c_str());
        return;
    }
    std::string places;
    for (const std::string& folder : folders) places += (places.empty() ? "" : ", ") + folder;
    std::fprintf(stderr, "%s: no 0.htm in %s; the pages stay empty (-C DIR names the folder)\n", program,
                 places.c_str());
}
