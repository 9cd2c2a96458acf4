/*
 * Asks about paths, makes folders and takes paths apart as text. The splitting and joining never
 * touch the disk; separators and drives come from sys, so they follow the system's rules.
 */
#include "folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "pbo/core/entry_names.h"
#include "system.h"
#include "text.h"

namespace cli {

bool IsFolder(const std::string& path) {
    struct stat status {};
    // stat follows links, so a link to a folder counts as a folder.
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsFile(const std::string& path) {
    struct stat status {};
    // Whatever exists and is no folder counts, a device or a pipe too.
    return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool MakeFolders(const std::string& folder) {
    for (std::size_t i = 1; i <= folder.size(); ++i) {
        // Stops at each separator and at the end: "a/b/c" gives "a", "a/b" and "a/b/c", parents
        // first. Starting at 1 keeps a leading "/" from giving an empty prefix.
        if (i < folder.size() && !sys::IsSeparator(folder[i])) continue;
        std::string prefix = folder.substr(0, i);
        if (sys::IsDrive(prefix) || IsFolder(prefix)) continue;
        // The folder may have been made by someone else since the look above; EEXIST is then no
        // failure, provided a folder is what stands there.
        if (sys::MakeFolder(prefix) != 0 && !(errno == EEXIST && IsFolder(prefix))) {
            Say("cannot create folder " + prefix + ": " + std::strerror(errno));
            return false;
        }
    }
    return true;
}

std::string WithoutTrailingSlash(std::string path) {
    // The last character is never removed, so "/" stays "/".
    while (path.size() > 1 && sys::IsSeparator(path.back()))
        path.pop_back();
    return path;
}

std::string LastName(const std::string& path) {
    std::string trimmed = WithoutTrailingSlash(path);
    if (trimmed == "/") return "";
    std::size_t slash = trimmed.find_last_of(sys::kSeparators);
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return sys::IsSeparator(folder.back()) ? folder + name : folder + "/" + name;
}

std::string FolderPart(const std::string& path) {
    std::size_t slash = path.find_last_of(sys::kSeparators);
    if (slash == std::string::npos) return "";
    // "/a" lies in "/", where cutting at the slash would give "", the answer for a path without
    // any folder.
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool HasArchiveExtension(const std::string& path) {
    std::string name = LastName(path);
    // ".pbo" alone is a name without a stem and does not count; "x.PBO" does, and so does
    // "x.pbo/", as LastName drops the slash.
    return name.size() > 4 && pbo::IsSameName(name.substr(name.size() - 4), ".pbo");
}

} // namespace cli
