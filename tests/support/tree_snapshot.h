// What a tree holds, to prove that nothing below it changed: every entry by relative path,
// with its kind and permissions, and the size, modification time and content of a file or
// the target of a link. A folder's size is left out (some file systems count its entries in
// it); links are not followed; a pipe or socket is never opened.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

struct TreeSnapshot {
    std::map<std::string, std::string> entries;
    std::string error; // what could not be read, if anything
    bool operator==(const TreeSnapshot&) const = default;
};

inline void PrintTo(const TreeSnapshot& snapshot, std::ostream* out) {
    if (!snapshot.error.empty()) *out << "\n  error: " << snapshot.error;
    for (const auto& [name, record] : snapshot.entries)
        *out << "\n  " << name << ": " << record.substr(0, 60);
}

// Everything below root but the skipped paths (and what lies below them).
inline TreeSnapshot SnapshotOf(const std::filesystem::path& root,
                               const std::vector<std::filesystem::path>& skipped = {}) {
    TreeSnapshot snapshot;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
        const std::filesystem::path& path = it->path();
        bool skip = false;
        for (const std::filesystem::path& s : skipped)
            skip = skip || path == s;
        if (skip) {
            it.disable_recursion_pending();
            continue;
        }
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            snapshot.error = "cannot stat " + path.string();
            return snapshot;
        }
        std::string record = std::to_string(info.st_mode);
        if (S_ISREG(info.st_mode)) {
            std::ifstream in(path, std::ios::binary);
            record += " " + std::to_string(info.st_size) + " " +
                      std::to_string(info.st_mtim.tv_sec) + "." +
                      std::to_string(info.st_mtim.tv_nsec) + " " +
                      std::string(std::istreambuf_iterator<char>(in), {});
        } else if (S_ISLNK(info.st_mode)) {
            record += " -> " + std::filesystem::read_symlink(path, error).string();
        }
        snapshot.entries[path.lexically_relative(root).string()] = record;
    }
    if (error) snapshot.error = "cannot list " + root.string() + ": " + error.message();
    return snapshot;
}
