// Attributes and the name operations: delete, rename, make and remove folders; the room on
// a folder's volume.
//
// The attributes are read off the entry itself: DIRECTORY for a folder, ARCHIVE for any other
// file, READONLY when the owner may not write, HIDDEN for a name beginning with ".", and
// REPARSE_POINT for a symbolic link (with DIRECTORY when it points at a folder). A link is
// never followed by an operation that changes or removes something.
#include "internal.h"
#include "platform/volume.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace sys {

DWORD AttributesOf(const struct stat& entry, const struct stat* target, const std::string& name) {
    DWORD attributes = 0;
    if (S_ISLNK(entry.st_mode)) {
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
        if (target && S_ISDIR(target->st_mode))
            attributes |= FILE_ATTRIBUTE_DIRECTORY;
        else
            attributes |= FILE_ATTRIBUTE_ARCHIVE;
    } else {
        attributes |= S_ISDIR(entry.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
        if (!(entry.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
    }
    if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes;
}

namespace {

// lstat with the platform's "missing file" versus "missing path" distinction.
bool Inspect(const std::string& path, struct stat* info) {
    if (::lstat(path.c_str(), info) == 0) return true;
    const int error = errno;
    if (error == ENOENT) {
        const auto slash = path.rfind('/');
        struct stat parent;
        if (slash != std::string::npos && slash > 0 &&
            (::stat(path.substr(0, slash).c_str(), &parent) != 0 || !S_ISDIR(parent.st_mode))) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return false;
        }
    }
    SetErrorFromErrno(error);
    return false;
}

bool Fail(int error) {
    SetErrorFromErrno(error);
    return false;
}

bool Move(const std::string& from, const std::string& to) {
    struct stat source;
    if (!Inspect(from, &source)) return false;
    // Never replaces: the target name must be free. RENAME_NOREPLACE makes the test and the
    // rename one step; where the file system cannot do that, a hard link does the same for
    // files.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return Fail(errno);
    if (S_ISDIR(source.st_mode)) {
        struct stat existing;
        if (::lstat(to.c_str(), &existing) == 0) return Fail(EEXIST);
        return ::rename(from.c_str(), to.c_str()) == 0 || Fail(errno);
    }
    if (::link(from.c_str(), to.c_str()) != 0) return Fail(errno);
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        return Fail(error);
    }
    return true;
}

// The folder holding a native path, "." for a bare name.
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool FlushFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Fail(errno);
    int result;
    while ((result = ::fsync(fd)) != 0 && errno == EINTR) {
    }
    const int error = errno;
    ::close(fd);
    // Some file systems cannot flush a folder; the rename stands all the same.
    return result == 0 || error == EINVAL || error == EROFS || Fail(error);
}

bool Delete(const std::string& path) {
    struct stat info;
    if (!Inspect(path, &info)) return false;
    if (S_ISDIR(info.st_mode)) return Fail(EACCES); // folders go with RemoveDirectoryA
    // A read-only file is kept, as the platform does; a link is removed itself.
    if (!S_ISLNK(info.st_mode) && !(info.st_mode & S_IWUSR)) return Fail(EACCES);
    return ::unlink(path.c_str()) == 0 || Fail(errno);
}

bool RemoveFolder(const std::string& path) {
    struct stat info;
    if (!Inspect(path, &info)) return false;
    if (S_ISLNK(info.st_mode)) // the link goes, never what it points at
        return ::unlink(path.c_str()) == 0 || Fail(errno);
    if (!S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return false;
    }
    return ::rmdir(path.c_str()) == 0 || Fail(errno);
}

bool SetAttributes(const std::string& path, DWORD attributes) {
    struct stat info;
    if (!Inspect(path, &info)) return false;
    // A link has no permission bits of its own here; changing its target instead would reach
    // outside the tree being worked on, so a link is left as it is.
    if (S_ISLNK(info.st_mode)) return true;
    mode_t mode = info.st_mode & 07777;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    if (mode == (info.st_mode & 07777)) return true;
    return ::chmod(path.c_str(), mode) == 0 || Fail(errno);
}

} // namespace
} // namespace sys

using namespace sys;

DWORD WINAPI GetFileAttributesA(LPCSTR name) {
    return Guarded<DWORD>(INVALID_FILE_ATTRIBUTES, [&]() -> DWORD {
        if (!name || !*name) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return INVALID_FILE_ATTRIBUTES;
        }
        const std::string path = NativePath(name);
        struct stat entry;
        if (!Inspect(path, &entry)) return INVALID_FILE_ATTRIBUTES;
        struct stat target;
        const bool resolves = S_ISLNK(entry.st_mode) && ::stat(path.c_str(), &target) == 0;
        return AttributesOf(entry, resolves ? &target : nullptr, BaseName(path));
    });
}

BOOL WINAPI SetFileAttributesA(LPCSTR name, DWORD attributes) {
    return Guarded<BOOL>(FALSE, [&] { return SetAttributes(NativePath(name), attributes); });
}

BOOL WINAPI DeleteFileA(LPCSTR name) {
    return Guarded<BOOL>(FALSE, [&] { return Delete(NativePath(name)); });
}

BOOL WINAPI MoveFileA(LPCSTR existing, LPCSTR newName) {
    return Guarded<BOOL>(FALSE, [&] { return Move(NativePath(existing), NativePath(newName)); });
}

BOOL WINAPI MoveFileExA(LPCSTR existing, LPCSTR newName, DWORD flags) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        const std::string from = NativePath(existing), to = NativePath(newName);
        if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
            if (!Move(from, to)) return FALSE;
        } else {
            // A folder is never replaced, nor replaces a file: the platform refuses both.
            struct stat source, target;
            if (!Inspect(from, &source)) return FALSE;
            if (::lstat(to.c_str(), &target) == 0 &&
                (S_ISDIR(target.st_mode) || S_ISDIR(source.st_mode)))
                return Fail(EACCES);
            if (::rename(from.c_str(), to.c_str()) != 0) return Fail(errno);
        }
        if (!(flags & MOVEFILE_WRITE_THROUGH)) return TRUE;
        if (!FlushFolder(FolderOf(to))) return FALSE;
        return FolderOf(from) == FolderOf(to) || FlushFolder(FolderOf(from));
    });
}

BOOL WINAPI CreateHardLinkA(LPCSTR newName, LPCSTR existing, LPSECURITY_ATTRIBUTES) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        const std::string from = NativePath(existing);
        struct stat source;
        if (!Inspect(from, &source)) return FALSE;
        if (S_ISDIR(source.st_mode)) return Fail(EACCES);
        return ::link(from.c_str(), NativePath(newName).c_str()) == 0 || Fail(errno);
    });
}

BOOL WINAPI CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES security) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        const std::string path = NativePath(name);
        if (::mkdir(path.c_str(), 0777) == 0) return TRUE;
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return FALSE;
        }
        return Fail(error);
    });
}

BOOL WINAPI RemoveDirectoryA(LPCSTR name) {
    return Guarded<BOOL>(FALSE, [&] { return RemoveFolder(NativePath(name)); });
}

BOOL WINAPI GetDiskFreeSpaceExA(LPCSTR folder, PULARGE_INTEGER freeToCaller, PULARGE_INTEGER total,
                                PULARGE_INTEGER totalFree) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        struct statvfs volume;
        if (::statvfs(NativePath(folder).c_str(), &volume) != 0) return Fail(errno);
        const auto blocks = [&](fsblkcnt_t count) { return ULONGLONG(count) * volume.f_frsize; };
        if (freeToCaller) freeToCaller->QuadPart = blocks(volume.f_bavail);
        if (total) total->QuadPart = blocks(volume.f_blocks);
        if (totalFree) totalFree->QuadPart = blocks(volume.f_bfree);
        return TRUE;
    });
}

std::optional<uint64_t> platform::FreeFileSlots(const char* folder) {
    struct statvfs volume;
    if (!folder || ::statvfs(NativePath(folder).c_str(), &volume) != 0) return std::nullopt;
    if (volume.f_files == 0) return std::nullopt; // no count of its own
    return uint64_t(volume.f_favail);
}
