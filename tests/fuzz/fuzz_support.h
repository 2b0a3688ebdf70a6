// Helpers shared by the fuzz targets: a private working folder and reading fields off the input.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_support.h"

namespace fuzz {

// A command line from fuzz input: no bytes, no arguments; else every NUL ends one, and what follows
// the last is one more, empty or not.
inline std::vector<std::string> argumentsOf(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    for (size_t start = 0; !text.empty() && start <= text.size();) {
        const size_t end = std::min(text.find('\0', start), text.size());
        args.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return args;
}

// Makes a fresh folder under the system's temporary folder and makes it the working directory, once
// per process, so the readers' fixed file names ("0.htm", "7.bmp") never meet another run's files.
// Every run writes its input as a file, which on a disc busy with other work takes far longer than
// the run itself: the temporary folder is the memory-backed /dev/shm where there is one and TMPDIR
// names no other.
// Called from LLVMFuzzerInitialize, before libFuzzer reads its arguments: relative paths among them
// (inputs, corpus folders, artifact prefix, dictionary) are made absolute first, and findings go to
// the folder the run started in unless an artifact prefix is given. The folder is removed again when
// the process ends normally.
inline void enterPrivateFolder(const char* prefix, int* argc, char*** argv) {
    static std::unique_ptr<WorkingFolder> folder;
    static std::vector<std::string> args;
    static std::vector<char*> pointers;
    if (folder) return;

    const std::filesystem::path start = std::filesystem::current_path();
    const auto absolute = [&](const std::string& path) {
        return path.empty() ? path : (start / path).string();
    };
    bool hasArtifactPrefix = false;
    for (int i = 0; i < *argc; ++i) {
        std::string a = (*argv)[i];
        if (i > 0 && !a.empty() && a[0] != '-') {
            a = absolute(a);
        } else {
            for (const char* flag : {"-artifact_prefix=", "-exact_artifact_path=", "-dict="}) {
                const size_t n = std::strlen(flag);
                if (a.compare(0, n, flag) == 0) a = flag + absolute(a.substr(n));
            }
            hasArtifactPrefix = hasArtifactPrefix || a.compare(0, 17, "-artifact_prefix=") == 0;
        }
        args.push_back(a);
    }
    if (!hasArtifactPrefix) args.push_back("-artifact_prefix=" + (start / "").string());
    for (std::string& a : args) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    *argc = int(args.size());
    *argv = pointers.data();

    if (std::getenv("TMPDIR") == nullptr && access("/dev/shm", W_OK | X_OK) == 0)
        setenv("TMPDIR", "/dev/shm", 0);
    try {
        folder = std::make_unique<WorkingFolder>(prefix);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz: cannot make the working folder: %s\n", e.what());
        std::abort();
    }
}

// Writes the bytes as the file `name` in the working directory, replacing what was there.
inline void writeFile(const char* name, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(name, "wb");
    if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) {
        std::perror("fuzz: cannot write the input file");
        std::abort();
    }
}

// Takes the next input bytes off the front: missing bytes read as zero.
struct Input {
    const uint8_t* data;
    size_t size;

    uint8_t byte() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    // Four bytes, least significant first, as a two's-complement value: every int32_t is reachable.
    int32_t int32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(byte()) << (8 * i);
        return int32_t(v);
    }
};

}  // namespace fuzz
