#include "folders.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "pbo/core/entry_names.h"
#include "system.h"
#include "text.h"

namespace cli {

bool IsFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool MakeFolders(const std::string& folder) {
    for (std::size_t i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && !sys::IsSeparator(folder[i])) continue;
        std::string prefix = folder.substr(0, i);
        if (sys::IsDrive(prefix) || IsFolder(prefix)) continue;
        if (sys::MakeFolder(prefix) != 0 && !(errno == EEXIST && IsFolder(prefix))) {
            Say("cannot create folder " + prefix + ": " + std::strerror(errno));
            return false;
        }
    }
    return true;
}

std::string WithoutTrailingSlash(std::string path) {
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
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool HasArchiveExtension(const std::string& path) {
    std::string name = LastName(path);
    return name.size() > 4 && pbo::IsSameName(name.substr(name.size() - 4), ".pbo");
}

namespace {

void Walk(const std::string& folder, std::vector<std::string>& leftOut) {
    std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
    if (!listing) {
        leftOut.push_back("left out a folder that cannot be read: " + folder + ": " +
                          std::strerror(errno));
        return;
    }
    // In byte order, so that the lines come in the same order on every file system.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing.get())) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    listing.reset();
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string path = folder + "/" + name;
        const sys::Kind kind = sys::KindAt(path);
        if (kind == sys::Kind::folder) {
            Walk(path, leftOut);
        } else if (kind == sys::Kind::link) {
            leftOut.push_back("left out a link: " + path);
        }
    }
}

} // namespace

std::vector<std::string> LeftOutOfWalk(const std::string& folder) {
    std::vector<std::string> leftOut;
    Walk(WithoutTrailingSlash(folder), leftOut);
    return leftOut;
}

} // namespace cli
