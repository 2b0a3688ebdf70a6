// Where the presentation's files are: the core opens 0.htm and the pictures (1.bmp, 2.bmp, 4.bmp)
// by relative name, so a program works in the folder that holds them. Without -C it takes the first
// of these that holds 0.htm: the working folder, the program's own folder, the installed data folder.
#pragma once
#include <string>
#include <vector>

// The folders looked in without -C, in order, for a program started as `argv0`. A place that cannot
// be named (an unknown own folder, no installed folder on this platform) is left out.
std::vector<std::string> dataFolderCandidates(const char* argv0);

// The first of `folders` that holds a 0.htm, or "" when none does.
std::string firstDataFolder(const std::vector<std::string>& folders);

// The folder of the running program file: the system's word for it where it has one (Windows'
// module file name, Linux's /proc/self/exe), else the folder of argv0 if that names one; "" if unknown.
std::string programFolder(const char* argv0);

// The installed data folder: $VORTANE_DATA_DIR when set and not empty, else the folder compiled in
// (<prefix>/share/vortane), else "" (the Windows build is not installed).
std::string installedDataFolder();

// Without -C: works in the first candidate that holds 0.htm. When none does, one line on standard
// error, headed by `program`, says where it looked; the program stays where it is and runs on, its
// pages empty and its pictures black, as with any missing file.
void enterDataFolder(const char* program, const char* argv0);
