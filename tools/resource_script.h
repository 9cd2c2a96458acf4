// The resource list as a Win32 resource script for windres: every file under its type and
// name, dialog templates turned into DIALOG statements.
#pragma once

#include <string>
#include <vector>

struct ScriptEntry {
    std::string type; // "#N" for a numbered type, else its text
    std::string name; // "#N" for a numbered name, else its text
    std::string path;
    std::string fingerprint; // changes with the file, so the script changes with it
};

// The script, or a std::runtime_error naming the template line it cannot read.
std::string ResourceScript(const std::vector<ScriptEntry>& entries);
