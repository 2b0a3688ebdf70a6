// Runs vortane-headless on a key script and reads its trace back, for the whole-program tests.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct HeadlessRun {
    int status = -1;                // exit status, or -1 when it did not exit normally
    std::string errors;             // what it wrote to standard error
    std::string output;             // what it wrote to standard output (runHeadlessRaw only)
    std::vector<int> page;          // page[N] = page shown in frame N; page[0] unused
    std::vector<std::string> hash;  // hash[N] when the run asked for hashes
    uint32_t lastFrame() const { return page.empty() ? 0 : uint32_t(page.size() - 1); }
};

// Key events as script text: {frame, "down"|"up", key}.
struct ScriptEvent {
    uint32_t frame;
    const char* action;
    const char* key;
};
std::string scriptText(const std::vector<ScriptEvent>& events);
// A tap: down at `frame`, up one frame later.
void tap(std::vector<ScriptEvent>& events, uint32_t frame, const char* key);

// Runs the program in the assets folder with the given script text and extra arguments.
HeadlessRun runHeadless(const std::string& script, const std::vector<std::string>& arguments,
                        bool withHash = false);
// The same in another folder of assets.
HeadlessRun runHeadlessIn(const std::string& folder, const std::string& script,
                          const std::vector<std::string>& arguments, bool withHash = false);
// The same started by `command`: the program's path, or a launcher's with its words and then the
// program's; the script and the trace go in the folder `work`.
HeadlessRun runCommandIn(const std::vector<std::string>& command, const std::string& work,
                         const std::string& folder, const std::string& script,
                         const std::vector<std::string>& arguments, bool withHash = false);
// Runs the program with exactly these arguments (no script, no trace), capturing what it writes.
HeadlessRun runHeadlessRaw(const std::vector<std::string>& arguments);
// The same for another copy of the program.
HeadlessRun runProgramRaw(const std::string& program, const std::vector<std::string>& arguments);

// Starts `program` with these arguments, standard error and output to the files named, and
// returns its process id (-1 when it cannot start); waitProgram gives its exit status, or -1 when
// it did not exit normally.
int startProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& errorPath, const std::string& outputPath);
int waitProgram(int pid);

// A fresh path for `name` in the process's own temporary folder.
std::string temporaryPath(const std::string& name);
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
