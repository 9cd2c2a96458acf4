// What "pbo pack" leaves out of a tree beyond what the library does on its own: the patterns
// of --exclude and of the exclude file at the tree's root.
#pragma once

#include <string>
#include <vector>

namespace cli {

// The exclude file's name at a tree's root, taken in any case as the header files are.
inline constexpr char kExcludeFileName[] = ".pboignore";

// Why a pattern cannot be used, "" when it can: empty, a "." or ".." level (which no name in
// an archive has), a control byte.
std::string PatternProblem(const std::string& pattern);

struct ExcludeFile {
    std::string path; // empty when the tree has none
    std::string name; // as spelled in the tree
    std::vector<std::string> patterns;
    std::vector<int> lines; // each pattern's line number
};

// Reads the exclude file at the folder's root, if there is one: a pattern a line, blanks
// around it trimmed, blank lines and lines starting with "#" skipped. False after saying why
// the file cannot be read or which line is no pattern.
bool ReadExcludeFile(const std::string& folder, ExcludeFile& file);

} // namespace cli
