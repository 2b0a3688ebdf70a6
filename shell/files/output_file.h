// The programs' output files, made so that no run leaves a half-written file under a name or
// writes through a symbolic link someone left at it.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

namespace files {

// Writes a whole file: `write` fills a new file beside `path` (a unique name in the same folder,
// made exclusively, mode 0644 less the umask), which then replaces `path` once it is complete and
// closed, a symbolic link there included (the link itself goes, not what it points to). On any
// failure, `write` returning false among them, the new file is removed, `path` is left as it was,
// errno tells why and the result is false. A `path` that is something other than a file or a link
// (a device, a pipe, a folder) is never replaced: the result is false.
bool writeWholeFile(const std::string& path, const std::function<bool(std::FILE*)>& write);
// The same for a file that must not replace anything: where `path` names a file, a link or
// anything else, that stays, the new file is removed and the result is false with errno EEXIST.
bool writeNewFile(const std::string& path, const std::function<bool(std::FILE*)>& write);

// Opens `path` for writing from the start, made if missing, never following a symbolic link at
// the name: null, with errno (ELOOP for a link), when it cannot be opened.
std::FILE* openOutputFile(const std::string& path);

// A new empty file beside `path` under a unique name, for a writer that opens the file itself;
// "" with errno when none can be made. replaceWith moves it into place, as writeWholeFile does.
std::string makeFileBeside(const std::string& path);
bool replaceWith(const std::string& made, const std::string& path);

// Whether something is at `path`: a file, a link (even to nothing), a folder or any other kind.
// False where nothing is, or where that cannot be found out (the write then says why).
bool taken(const std::string& path);

// Whether two names are of one file: the same file where both exist (a hard link or another
// spelling included), else the same place once made absolute and normalised.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace files
