// Folder listing: FindFirstFileA/FindNextFileA/FindClose over readdir. The names are read
// whole when the listing starts and handed out in the platform's order (see
// platform/listing_order.h), "." and ".." first, so that one tree lists alike on every file
// system; each entry is examined when it is handed out.
#include "internal.h"

#include "platform/listing_order.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <vector>

namespace sys {
namespace {

struct FindObject : KernelObject {
    static constexpr ObjectKind kKind = ObjectKind::Find;
    explicit FindObject(DIR* d) : KernelObject(kKind), dir(d) {}
    ~FindObject() override { ::closedir(dir); }
    DIR* const dir;
    std::vector<std::string> names; // the matching names, in listing order
    size_t next = 0;
    DWORD endError = ERROR_NO_MORE_FILES; // what ends the listing: a read error or the end
};

// "*" stands for any run of characters, "?" for one; letters match exactly, as names on a
// case-sensitive file system do.
bool Glob(const char* pattern, const char* name) {
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || (*pattern && *pattern == *name)) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}

// As on the platform, a pattern ending in ".*" also takes names without an extension, so
// "*.*" lists everything.
bool Matches(const std::string& pattern, const char* name) {
    if (Glob(pattern.c_str(), name)) return true;
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
        !std::strchr(name, '.'))
        return Glob(pattern.substr(0, pattern.size() - 2).c_str(), name);
    return false;
}

void Describe(int dirFd, const char* name, WIN32_FIND_DATAA* data) {
    std::memset(data, 0, sizeof *data);
    std::strncpy(data->cFileName, name, MAX_PATH - 1);
    struct stat entry;
    if (::fstatat(dirFd, name, &entry, AT_SYMLINK_NOFOLLOW) != 0) {
        // Gone between readdir and now: still listed, as a plain file of no size.
        data->dwFileAttributes = FILE_ATTRIBUTE_ARCHIVE;
        return;
    }
    struct stat target;
    const bool resolves = S_ISLNK(entry.st_mode) && ::fstatat(dirFd, name, &target, 0) == 0;
    data->dwFileAttributes = AttributesOf(entry, resolves ? &target : nullptr, name);
    // A link that resolves reports the size and times of what it points at.
    const struct stat& shown = resolves ? target : entry;
    const auto size = static_cast<uint64_t>(S_ISDIR(shown.st_mode) ? 0 : shown.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    data->ftLastWriteTime = FileTimeFromUnix(shown.st_mtim.tv_sec, shown.st_mtim.tv_nsec);
    data->ftLastAccessTime = FileTimeFromUnix(shown.st_atim.tv_sec, shown.st_atim.tv_nsec);
    data->ftCreationTime = data->ftLastWriteTime;
}

// "." and ".." come first, as on the platform; ListsBefore alone would put names such as
// "$PBOPREFIX$" or "-x" before them.
int DotsRank(const std::string& name) {
    return name == "." ? 0 : name == ".." ? 1 : 2;
}

// Reads every name that matches and puts them in listing order. A read error keeps the
// names read so far; the listing then ends with that error instead of ERROR_NO_MORE_FILES.
void ReadNames(FindObject& find, const std::string& pattern) {
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(find.dir);
        if (!entry) {
            if (errno) find.endError = ErrorFromErrno(errno);
            break;
        }
        if (Matches(pattern, entry->d_name)) find.names.emplace_back(entry->d_name);
    }
    std::sort(find.names.begin(), find.names.end(), [](const std::string& a, const std::string& b) {
        const int rankA = DotsRank(a), rankB = DotsRank(b);
        return rankA != rankB ? rankA < rankB : platform::ListsBefore(a, b);
    });
}

// Hands out the next name; false at the end of the listing.
bool Next(FindObject& find, WIN32_FIND_DATAA* data) {
    if (find.next == find.names.size()) {
        SetLastError(find.endError);
        return false;
    }
    Describe(::dirfd(find.dir), find.names[find.next++].c_str(), data);
    return true;
}

HANDLE First(LPCSTR pattern, WIN32_FIND_DATAA* data) {
    if (!pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string path = NativePath(pattern);
    const auto slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string namePattern = slash == std::string::npos ? path : path.substr(slash + 1);
    if (namePattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                         : ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    auto find = std::make_shared<FindObject>(dir);
    ReadNames(*find, namePattern);
    if (!Next(*find, data)) {
        if (GetLastError() == ERROR_NO_MORE_FILES) SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return AddObject(std::move(find));
}

} // namespace
} // namespace sys

using namespace sys;

HANDLE WINAPI FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
    return Guarded<HANDLE>(INVALID_HANDLE_VALUE, [&] { return First(pattern, data); });
}

BOOL WINAPI FindNextFileA(HANDLE handle, LPWIN32_FIND_DATAA data) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        const auto find = Lookup<FindObject>(handle);
        if (!find) return FALSE;
        if (!data) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        return Next(*find, data) ? TRUE : FALSE;
    });
}

BOOL WINAPI FindClose(HANDLE handle) {
    return Guarded<BOOL>(FALSE,
                         [&] { return RemoveObject(handle, ObjectKind::Find) ? TRUE : FALSE; });
}
