/*
 * Finds the exclude file at a folder's root, reads it whole and turns its lines into patterns.
 * ExcludeFileNames lists the candidates in any case, ReadExcludeFile settles on one and splits its
 * content, and PatternProblem judges each pattern. No exclude file is a success with an empty
 * result; a bad line stops the reading with its number in the message.
 */
#include "exclude_file.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "folders.h"
#include "pbo/core/entry_names.h"
#include "system.h"
#include "text.h"

namespace cli {
namespace {

// Patterns split at both slashes on every system, while paths on disk go by sys::IsSeparator.
bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

std::string Trimmed(const std::string& line) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return "";
    // For "  a b " the start is 2 and the last character is at 4, so 3 characters are kept: "a b".
    return line.substr(start, line.find_last_not_of(" \t") - start + 1);
}

// The names at the folder's root that are the exclude file's in any case. A folder that
// cannot be listed has none here: the library's walk says what is wrong with it.
std::vector<std::string> ExcludeFileNames(const std::string& folder) {
    std::vector<std::string> names;
    // The deleter closes the listing on each way out, and is not called when opendir gave null.
    std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
    if (!listing) return names;
    while (const dirent* entry = ::readdir(listing.get()))
        if (pbo::IsSameName(entry->d_name, kExcludeFileName)) names.push_back(entry->d_name);
    std::sort(names.begin(), names.end()); // named in the same order on every file system
    return names;
}

// The folder must not be empty, since its last character is read.
std::string Join(const std::string& folder, const std::string& name) {
    return sys::IsSeparator(folder.back()) ? folder + name : folder + "/" + name;
}

} // namespace

std::string PatternProblem(const std::string& pattern) {
    std::size_t start = 0;
    bool levels = false;
    // Runs one step past the end so that the last level is checked like the others. In "a/../b"
    // the separators at 1 and 4 enclose "..", which is refused.
    for (std::size_t i = 0; i <= pattern.size(); ++i) {
        if (i < pattern.size() && !IsSeparator(pattern[i])) {
            // Unsigned, so that bytes from 0x80 up, as in UTF-8 names, are not taken for control
            // bytes.
            const unsigned char c = pattern[i];
            if (c < 0x20 || c == 0x7F) return "a pattern holds no control byte";
            levels = true;
            continue;
        }
        const std::string level = pattern.substr(start, i - start);
        if (level == "." || level == "..") return "a pattern has no \".\" or \"..\" level";
        start = i + 1;
    }
    // Empty levels are let through, so "/a/" is a pattern, but "/" or "" names nothing.
    return levels ? "" : "a pattern names at least one file or folder";
}

bool ReadExcludeFile(const std::string& folder, ExcludeFile& file) {
    file = {};
    const std::vector<std::string> names = ExcludeFileNames(folder);
    if (names.empty()) return true;
    // Possible where the file system tells case apart. Neither file is preferred, so the outcome
    // does not hang on the listing's order.
    if (names.size() > 1) {
        Say("two exclude files in " + folder + ": " + names[0] + " and " + names[1]);
        return false;
    }
    const std::string path = Join(WithoutTrailingSlash(folder), names[0]);
    if (IsFolder(path)) return true; // a folder of that name is packed like any other
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    if (in) content << in.rdbuf();
    // An empty file makes the insertion fail on content, not on in, so it is rightly read as a
    // file without patterns.
    if (!in || in.bad()) {
        Say("cannot read exclude file " + path + ": " + std::strerror(errno));
        return false;
    }
    file.path = path;
    file.name = names[0];
    std::istringstream lines(content.str());
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // getline cuts at "\n" alone, so a line ended by "\r\n" still carries the "\r", which
        // Trimmed would keep and PatternProblem refuse as a control byte.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A UTF-8 byte order mark would otherwise become part of the first pattern, or hide a "#"
        // at the start of the line.
        if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
        const std::string pattern = Trimmed(line);
        if (pattern.empty() || pattern[0] == '#') continue;
        std::string problem =
            pattern[0] == '!'
                ? "cannot read a pattern beginning with \"!\" (no pattern takes another back)"
                : PatternProblem(pattern);
        if (!problem.empty()) {
            Say(path + ":" + std::to_string(number) + ": " + problem);
            return false;
        }
        // patterns and lines grow together, so the same index serves both. Skipped lines are
        // counted too: a pattern after a comment and a blank line has number 3.
        file.patterns.push_back(pattern);
        file.lines.push_back(number);
    }
    return true;
}

} // namespace cli
