// What the programs' command lines share: a long option may carry its value after '='.
#pragma once
#include <string>

// Splits "--name=value" into arg "--name" and value "value" and returns true; any other argument is
// left as it is and gives false.
inline bool splitOptionValue(std::string& arg, std::string& value) {
    if (arg.rfind("--", 0) != 0) return false;
    const size_t eq = arg.find('=');
    if (eq == std::string::npos) return false;
    value = arg.substr(eq + 1);
    arg = arg.substr(0, eq);
    return true;
}
