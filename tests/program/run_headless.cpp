// Process plumbing for the whole-program tests.
#include "run_headless.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/support/test_support.h"

// Starts a program as a child process, waits for it, and returns its exit status with what it
// wrote, passing data through files in one temporary folder. A scripted run goes from
// runHeadlessIn through runHeadlessRaw and runProgramRaw to spawnAndWait. The output and trace
// files are read only after that wait, when the child has finished writing.
extern char** environ;

std::string temporaryPath(const std::string& name) {
    // The number keeps repeated names apart, as in "0-trace.txt" and "1-trace.txt"; being atomic,
    // it does so across threads too.
    static std::atomic<int> counter{0};
    static const TemporaryFolder folder;  // removed with what it holds when the process ends
    return folder.file(std::to_string(counter++) + "-" + name);
}

// A file that cannot be opened reads as an empty string, so a run that left no trace yields no
// frames.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string scriptText(const std::vector<ScriptEvent>& events) {
    std::string text;
    for (const ScriptEvent& e : events) text += std::to_string(e.frame) + " " + e.action + " " + e.key + "\n";
    return text;
}

// The events keep the `key` pointer, not a copy, so the text must outlive them.
void tap(std::vector<ScriptEvent>& events, uint32_t frame, const char* key) {
    events.push_back({frame, "down", key});
    events.push_back({frame + 1, "up", key});
}

int startProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& errorPath, const std::string& outputPath) {
    std::vector<std::string> args = arguments;
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? int(pid) : -1;
}

int waitProgram(int pid) {
    int status = 0;
    if (waitpid(pid_t(pid), &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

int spawnAndWait(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& errorPath, const std::string& outputPath) {
    const int pid = startProgram(program, arguments, errorPath, outputPath);
    return pid < 0 ? -1 : waitProgram(pid);
}

}  // namespace

HeadlessRun runHeadlessRaw(const std::vector<std::string>& arguments) {
    return runProgramRaw(VORTANE_HEADLESS, arguments);
}

HeadlessRun runProgramRaw(const std::string& program, const std::vector<std::string>& arguments) {
    HeadlessRun run;
    const std::string errorPath = temporaryPath("stderr.txt");
    const std::string outputPath = temporaryPath("stdout.txt");
    run.status = spawnAndWait(program, arguments, errorPath, outputPath);
    run.errors = readFile(errorPath);
    run.output = readFile(outputPath);
    return run;
}

HeadlessRun runHeadless(const std::string& script, const std::vector<std::string>& arguments, bool withHash) {
    return runHeadlessIn(VORTANE_SOURCE_DIR "/assets", script, arguments, withHash);
}

namespace {

HeadlessRun runWithTrace(const std::vector<std::string>& command, const std::string& scriptPath,
                         const std::string& tracePath, const std::string& folder, const std::string& script,
                         const std::vector<std::string>& arguments, bool withHash) {
    writeFile(scriptPath, script);
    std::vector<std::string> args(command.begin() + 1, command.end());
    args.insert(args.end(), {"-C", folder, "--keys", scriptPath, "--trace", tracePath});
    if (withHash) args.push_back("--hash");
    args.insert(args.end(), arguments.begin(), arguments.end());
    HeadlessRun run = runProgramRaw(command.front(), args);
    std::istringstream trace(readFile(tracePath));
    std::string line;
    run.page.push_back(-1);
    run.hash.push_back("");
    while (std::getline(trace, line)) {
        std::istringstream fields(line);
        uint32_t frame = 0;
        int page = -1;
        std::string hash;
        fields >> frame >> page >> hash;
        if (frame != run.page.size()) break;  // frames must come one after the other
        run.page.push_back(page);
        run.hash.push_back(hash);
    }
    return run;
}

}  // namespace

HeadlessRun runHeadlessIn(const std::string& folder, const std::string& script,
                          const std::vector<std::string>& arguments, bool withHash) {
    return runWithTrace({VORTANE_HEADLESS}, temporaryPath("script.keys"), temporaryPath("trace.txt"), folder,
                        script, arguments, withHash);
}

HeadlessRun runCommandIn(const std::vector<std::string>& command, const std::string& work,
                         const std::string& folder, const std::string& script,
                         const std::vector<std::string>& arguments, bool withHash) {
    return runWithTrace(command, work + "/script.keys", work + "/trace.txt", folder, script, arguments,
                        withHash);
}
