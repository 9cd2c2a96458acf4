// Files: open, read, write, seek, size, times, and the name operations on files and folders.
#include "internal.h"
#include "platform/in_folder.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {
namespace {

struct FileObject : KernelObject {
    static constexpr ObjectKind kKind = ObjectKind::File;
    explicit FileObject(int descriptor) : KernelObject(kKind), fd(descriptor) {}
    ~FileObject() override { ::close(fd); }
    const int fd;
    bool regular = false; // a read of it that comes back short has reached the end
    std::string name;     // the last name it was opened by, for its hidden attribute
    // The handle's position once a read or write at an OVERLAPPED's offset has moved it, until
    // the descriptor's own position is brought there; -1 while the descriptor's is it. Saves
    // a seek after each such call.
    std::atomic<int64_t> movedTo{-1};
};

// Brings the descriptor's position to the handle's, before a call that works from it.
bool FollowPosition(FileObject& file) {
    const int64_t to = file.movedTo.exchange(-1);
    if (to < 0 || ::lseek(file.fd, static_cast<off_t>(to), SEEK_SET) >= 0) return true;
    SetErrorFromErrno(errno);
    return false;
}

// A read or write at the handle's position, or at an OVERLAPPED's offset: the handle's
// position then ends past the bytes moved, whatever the call's outcome.
class Transfer {
  public:
    Transfer(FileObject& file, LPOVERLAPPED overlapped)
        : file_(file), overlapped_(overlapped),
          start_(overlapped
                     ? static_cast<int64_t>(static_cast<uint64_t>(overlapped->OffsetHigh) << 32 |
                                            overlapped->Offset)
                     : -1) {}
    ~Transfer() {
        if (!overlapped_) return;
        overlapped_->InternalHigh = done;
        file_.movedTo = start_ + done;
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    bool Ready() { return overlapped_ || FollowPosition(file_); }
    ssize_t Read(void* data, size_t count) {
        return overlapped_ ? ::pread(file_.fd, data, count, static_cast<off_t>(start_ + done))
                           : ::read(file_.fd, data, count);
    }
    ssize_t Write(const void* data, size_t count) {
        return overlapped_ ? ::pwrite(file_.fd, data, count, static_cast<off_t>(start_ + done))
                           : ::write(file_.fd, data, count);
    }

    DWORD done = 0; // bytes moved so far

  private:
    FileObject& file_;
    LPOVERLAPPED overlapped_;
    int64_t start_;
};

// ENOENT means a missing file when the folder exists, else a missing path.
void SetPathError(int error, const std::string& path) {
    if (error == ENOENT) {
        const auto slash = path.rfind('/');
        if (slash != std::string::npos && slash > 0) {
            struct stat info;
            if (::stat(path.substr(0, slash).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
                SetLastError(ERROR_PATH_NOT_FOUND);
                return;
            }
        }
    }
    SetErrorFromErrno(error);
}

// Opens without waiting: a named pipe with no writer would hold the open forever. The handle
// then blocks as usual (see Blocking); such a pipe reads as empty.
int OpenFile(int at, const std::string& path, int flags) {
    int fd;
    do {
        fd = ::openat(at, path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Makes an open descriptor block again, unless it is known (`info`) to be a regular file or a
// folder, on which the flag has no effect: the calls are saved on every ordinary open.
void Blocking(int fd, const struct stat* info) {
    if (info && (S_ISREG(info->st_mode) || S_ISDIR(info->st_mode))) return;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
}

std::shared_ptr<FileObject> FileOf(HANDLE handle) {
    return Lookup<FileObject>(handle);
}

// Opens `path` relative to the folder descriptor `at` (AT_FDCWD: the current folder). A link
// at the name is followed only when `followLink` says so; a handle that may write never
// writes through one.
HANDLE Create(int at, const std::string& path, DWORD access, DWORD creation, DWORD attributes,
              bool followLink) {
    const bool reading = (access & GENERIC_READ) != 0;
    const bool writing = (access & GENERIC_WRITE) != 0;
    const bool linkItself = (attributes & FILE_FLAG_OPEN_REPARSE_POINT) != 0;
    // Asking for no access opens the file to ask about it alone, as on the platform: a file
    // that may not be read, or a pipe, can then still tell who it is.
    const bool askOnly = !reading && !writing && creation == OPEN_EXISTING;
    int flags = writing ? (reading ? O_RDWR : O_WRONLY) : askOnly ? O_PATH : O_RDONLY;
    if (writing || linkItself || !followLink) flags |= O_NOFOLLOW;

    int fd = -1;
    bool existed = false;
    bool made = false; // a new regular file: nothing about it needs looking at
    switch (creation) {
    case CREATE_NEW:
        fd = OpenFile(at, path, flags | O_CREAT | O_EXCL);
        made = fd >= 0;
        break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
        // Try to make it first, so that an existing file can be reported as such.
        fd = OpenFile(at, path, flags | O_CREAT | O_EXCL);
        made = fd >= 0;
        if (fd < 0 && errno == EEXIST) {
            existed = true;
            fd = OpenFile(at, path, flags | (creation == CREATE_ALWAYS ? O_TRUNC : 0));
        }
        break;
    case OPEN_EXISTING:
        fd = OpenFile(at, path, flags);
        break;
    case TRUNCATE_EXISTING:
        if (!writing) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        fd = OpenFile(at, path, flags | O_TRUNC);
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // Asked for, a link at the name is opened itself: a handle that can only tell about it.
    // Should the name hold something else by then, that is opened as asked.
    for (int tries = 0; fd < 0 && errno == ELOOP && linkItself && !writing &&
                        creation == OPEN_EXISTING && tries < 8;
         ++tries) {
        fd = OpenFile(at, path, O_PATH | O_NOFOLLOW);
        struct stat info;
        if (fd < 0 || (::fstat(fd, &info) == 0 && S_ISLNK(info.st_mode))) break;
        ::close(fd);
        fd = OpenFile(at, path, flags);
    }
    if (fd < 0) {
        if (errno == EEXIST)
            SetLastError(ERROR_FILE_EXISTS);
        else if (at == AT_FDCWD)
            SetPathError(errno, path);
        else
            SetErrorFromErrno(errno);
        return INVALID_HANDLE_VALUE;
    }
    auto file = std::make_shared<FileObject>(fd);
    file->regular = made;
    if (!made) {
        // A folder is not a file. Opening one for writing already fails (EISDIR, reported
        // as access denied), so only a reading handle needs the check.
        struct stat info;
        const bool folders = (attributes & FILE_FLAG_BACKUP_SEMANTICS) != 0;
        const bool known = ::fstat(fd, &info) == 0;
        if (!writing && (!known || (S_ISDIR(info.st_mode) && !folders))) {
            SetLastError(ERROR_ACCESS_DENIED); // a folder is not a file
            return INVALID_HANDLE_VALUE;
        }
        // Opened to ask about it, a link that is not to be followed is not opened either.
        if (known && S_ISLNK(info.st_mode) && !linkItself) {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        Blocking(fd, known ? &info : nullptr);
        file->regular = known && S_ISREG(info.st_mode);
    }
    file->name = BaseName(path);
    HANDLE handle = AddObject(std::move(file));
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

} // namespace
} // namespace sys

using namespace sys;

HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                          DWORD creation, DWORD flags, HANDLE templateFile) {
    // Sharing is advisory here: the system has no mandatory locks, so the flags are accepted
    // and other openers are not held off.
    return Guarded<HANDLE>(INVALID_HANDLE_VALUE, [&] {
        if (!name || !*name) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        return Create(AT_FDCWD, NativePath(name), access, creation, flags, true);
    });
}

namespace {

// The descriptor of an open folder's handle, and whether `name` names one entry of it.
bool InFolder(HANDLE folder, LPCSTR name, std::shared_ptr<FileObject>& file) {
    file = FileOf(folder);
    if (!file) return false;
    const bool single = name && *name && !std::strpbrk(name, "\\/") &&
                        std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
    if (!single) SetLastError(ERROR_INVALID_PARAMETER);
    return single;
}

} // namespace

HANDLE platform::OpenInFolder(HANDLE folder, LPCSTR name, DWORD access, DWORD share, DWORD creation,
                              DWORD flags) {
    return Guarded<HANDLE>(INVALID_HANDLE_VALUE, [&] {
        std::shared_ptr<FileObject> at;
        if (!InFolder(folder, name, at)) return INVALID_HANDLE_VALUE;
        return Create(at->fd, name, access, creation, flags, false);
    });
}

HANDLE platform::OpenInFolderFollowing(HANDLE folder, LPCSTR name, DWORD access, DWORD share,
                                       DWORD creation, DWORD flags) {
    return Guarded<HANDLE>(INVALID_HANDLE_VALUE, [&] {
        std::shared_ptr<FileObject> at;
        if (!InFolder(folder, name, at)) return INVALID_HANDLE_VALUE;
        return Create(at->fd, name, access, creation, flags & ~DWORD(FILE_FLAG_OPEN_REPARSE_POINT),
                      true);
    });
}

BOOL platform::CreateFolderIn(HANDLE folder, LPCSTR name) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        std::shared_ptr<FileObject> at;
        if (!InFolder(folder, name, at)) return FALSE;
        if (::mkdirat(at->fd, name, 0777) == 0) return TRUE;
        SetErrorFromErrno(errno);
        return FALSE;
    });
}

BOOL platform::DeleteInFolder(HANDLE folder, LPCSTR name) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        std::shared_ptr<FileObject> at;
        if (!InFolder(folder, name, at)) return FALSE;
        if (::unlinkat(at->fd, name, 0) == 0) return TRUE;
        SetErrorFromErrno(errno == EISDIR ? EACCES : errno);
        return FALSE;
    });
}

BOOL platform::RemoveFolderIn(HANDLE folder, LPCSTR name) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        std::shared_ptr<FileObject> at;
        if (!InFolder(folder, name, at)) return FALSE;
        if (::unlinkat(at->fd, name, AT_REMOVEDIR) == 0) return TRUE;
        SetLastError(errno == ENOTDIR ? ERROR_DIRECTORY : ErrorFromErrno(errno));
        return FALSE;
    });
}

namespace {

// The range a lock call names, from the OVERLAPPED's offset; a length of 0 reaches the end,
// as the system's own locks do.
bool LockRange(HANDLE handle, short type, int command, DWORD low, DWORD high,
               LPOVERLAPPED overlapped) {
    const auto file = FileOf(handle);
    if (!file) return false;
    if (!overlapped) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(static_cast<uint64_t>(overlapped->OffsetHigh) << 32 |
                                       overlapped->Offset);
    range.l_len = static_cast<off_t>(static_cast<uint64_t>(high) << 32 | low);
    // Locks of the open file itself, not of the process: each handle holds its own, and
    // closing another descriptor of the same file keeps them.
    int result;
    do {
        result = ::fcntl(file->fd, command, &range);
    } while (result != 0 && errno == EINTR && command == F_OFD_SETLKW);
    if (result == 0) return true;
    if (errno == EAGAIN || errno == EACCES)
        SetLastError(ERROR_LOCK_VIOLATION);
    else
        SetErrorFromErrno(errno);
    return false;
}

} // namespace

BOOL WINAPI LockFileEx(HANDLE file, DWORD flags, DWORD reserved, DWORD bytesLow, DWORD bytesHigh,
                       LPOVERLAPPED overlapped) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        const short type = (flags & LOCKFILE_EXCLUSIVE_LOCK) ? F_WRLCK : F_RDLCK;
        const int command = (flags & LOCKFILE_FAIL_IMMEDIATELY) ? F_OFD_SETLK : F_OFD_SETLKW;
        return LockRange(file, type, command, bytesLow, bytesHigh, overlapped);
    });
}

BOOL WINAPI UnlockFileEx(HANDLE file, DWORD reserved, DWORD bytesLow, DWORD bytesHigh,
                         LPOVERLAPPED overlapped) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        return LockRange(file, F_UNLCK, F_OFD_SETLK, bytesLow, bytesHigh, overlapped);
    });
}

DWORD WINAPI GetFinalPathNameByHandleA(HANDLE handle, LPSTR path, DWORD size, DWORD flags) {
    const auto file = FileOf(handle);
    if (!file) return 0;
    // The system keeps the resolved path of every open descriptor.
    const std::string link = "/proc/self/fd/" + std::to_string(file->fd);
    std::string target(4096, '\0');
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
    if (length < 0 || size_t(length) == target.size()) {
        SetErrorFromErrno(length < 0 ? errno : ENAMETOOLONG);
        return 0;
    }
    target.resize(size_t(length));
    if (!path || target.size() >= size) return DWORD(target.size() + 1);
    std::memcpy(path, target.c_str(), target.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return DWORD(target.size());
}

BOOL WINAPI ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD read,
                     LPOVERLAPPED overlapped) {
    if (read) *read = 0;
    const auto file = FileOf(handle);
    if (!file) return FALSE;
    if (!buffer && toRead) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Transfer transfer(*file, overlapped);
    if (!transfer.Ready()) return FALSE;
    // A file read gives everything asked for unless the end comes first. A regular file's
    // read gives less only at its end, or when asked for more than the system reads at once.
    constexpr DWORD kMostAtOnce = 0x7FFFF000;
    DWORD& done = transfer.done;
    while (done < toRead) {
        const DWORD asked = toRead - done;
        const ssize_t got = transfer.Read(static_cast<char*>(buffer) + done, asked);
        if (got < 0) {
            if (errno == EINTR) continue;
            if (read) *read = done;
            SetLastError(errno == EISDIR ? ERROR_ACCESS_DENIED : ERROR_READ_FAULT);
            return FALSE;
        }
        done += static_cast<DWORD>(got);
        if (got == 0 || (file->regular && DWORD(got) < asked && asked <= kMostAtOnce)) break;
    }
    if (read) *read = done;
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, LPDWORD written,
                      LPOVERLAPPED overlapped) {
    if (written) *written = 0;
    const auto file = FileOf(handle);
    if (!file) return FALSE;
    if (!buffer && toWrite) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Transfer transfer(*file, overlapped);
    if (!transfer.Ready()) return FALSE;
    DWORD& done = transfer.done;
    while (done < toWrite) {
        const ssize_t put = transfer.Write(static_cast<const char*>(buffer) + done, toWrite - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            if (written) *written = done;
            SetLastError(error == ENOSPC || error == EDQUOT || error == EFBIG ? ERROR_DISK_FULL
                         : error == EBADF                                     ? ERROR_ACCESS_DENIED
                                                                              : ERROR_WRITE_FAULT);
            return FALSE;
        }
        if (put == 0) {
            if (written) *written = done;
            SetLastError(ERROR_DISK_FULL);
            return FALSE;
        }
        done += static_cast<DWORD>(put);
    }
    if (written) *written = done;
    return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE handle, LONG distance, PLONG distanceHigh, DWORD method) {
    const auto file = FileOf(handle);
    if (!file || !FollowPosition(*file)) return INVALID_SET_FILE_POINTER;
    // Without a high part the distance is a signed 32-bit value; with one, the two form a
    // signed 64-bit value.
    int64_t offset = distance;
    if (distanceHigh)
        offset = static_cast<int64_t>(
            (static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
            static_cast<uint32_t>(distance));
    int whence;
    switch (method) {
    case FILE_BEGIN:
        whence = SEEK_SET;
        break;
    case FILE_CURRENT:
        whence = SEEK_CUR;
        break;
    case FILE_END:
        whence = SEEK_END;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // Only a caller without a high part can need the old position back.
    const off_t before = distanceHigh ? 0 : ::lseek(file->fd, 0, SEEK_CUR);
    const off_t position = ::lseek(file->fd, static_cast<off_t>(offset), whence);
    if (position < 0) {
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    const auto value = static_cast<uint64_t>(position);
    if (distanceHigh) {
        *distanceHigh = static_cast<LONG>(value >> 32);
    } else if (value > 0xFFFFFFFFu) {
        // The new position does not fit the one part the caller can receive: stay put.
        ::lseek(file->fd, before, SEEK_SET);
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    SetLastError(ERROR_SUCCESS); // tells a low part of 0xFFFFFFFF from a failure
    return static_cast<DWORD>(value & 0xFFFFFFFFu);
}

DWORD WINAPI GetFileSize(HANDLE handle, LPDWORD sizeHigh) {
    const auto file = FileOf(handle);
    if (!file) return INVALID_FILE_SIZE;
    struct stat info;
    if (::fstat(file->fd, &info) != 0) {
        SetErrorFromErrno(errno);
        return INVALID_FILE_SIZE;
    }
    const auto size = static_cast<uint64_t>(info.st_size);
    if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL WINAPI GetFileTime(HANDLE handle, LPFILETIME creation, LPFILETIME access, LPFILETIME write) {
    const auto file = FileOf(handle);
    if (!file) return FALSE;
    struct statx info;
    if (::statx(file->fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
        SetErrorFromErrno(errno);
        return FALSE;
    }
    const auto of = [](const struct statx_timestamp& t) {
        return FileTimeFromUnix(t.tv_sec, t.tv_nsec);
    };
    if (creation) *creation = of((info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime);
    if (access) *access = of(info.stx_atime);
    if (write) *write = of(info.stx_mtime);
    return TRUE;
}

BOOL WINAPI GetFileInformationByHandle(HANDLE handle, LPBY_HANDLE_FILE_INFORMATION information) {
    const auto file = FileOf(handle);
    if (!file) return FALSE;
    if (!information) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct stat info;
    if (::fstat(file->fd, &info) != 0) {
        SetErrorFromErrno(errno);
        return FALSE;
    }
    // The name, for the hidden attribute, is the one the file was opened by.
    std::memset(information, 0, sizeof *information);
    information->dwFileAttributes = AttributesOf(info, nullptr, file->name);
    information->ftLastWriteTime = FileTimeFromUnix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    information->ftLastAccessTime = FileTimeFromUnix(info.st_atim.tv_sec, info.st_atim.tv_nsec);
    information->ftCreationTime = information->ftLastWriteTime;
    // The device number folded to 32 bits stands for the volume.
    const auto device = static_cast<uint64_t>(info.st_dev);
    information->dwVolumeSerialNumber = static_cast<DWORD>(device ^ (device >> 32));
    const auto size = static_cast<uint64_t>(S_ISDIR(info.st_mode) ? 0 : info.st_size);
    information->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    information->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    information->nNumberOfLinks = static_cast<DWORD>(info.st_nlink);
    const auto index = static_cast<uint64_t>(info.st_ino);
    information->nFileIndexHigh = static_cast<DWORD>(index >> 32);
    information->nFileIndexLow = static_cast<DWORD>(index & 0xFFFFFFFFu);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL WINAPI SetFileTime(HANDLE handle, const FILETIME* creation, const FILETIME* access,
                        const FILETIME* write) {
    const auto file = FileOf(handle);
    if (!file) return FALSE;
    // The system keeps no settable creation time; a null or zero time leaves that time alone.
    struct timespec times[2];
    const auto set = [](const FILETIME* time, struct timespec* out) {
        if (!time || (time->dwLowDateTime == 0 && time->dwHighDateTime == 0)) {
            out->tv_sec = 0;
            out->tv_nsec = UTIME_OMIT;
            return;
        }
        int64_t seconds;
        long nanoseconds;
        UnixFromFileTime(*time, &seconds, &nanoseconds);
        out->tv_sec = static_cast<time_t>(seconds);
        out->tv_nsec = nanoseconds;
    };
    set(access, &times[0]);
    set(write, &times[1]);
    if (::futimens(file->fd, times) != 0) {
        SetErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE handle) {
    const auto file = FileOf(handle);
    if (!file) return FALSE;
    while (::fsync(file->fd) != 0) {
        if (errno == EINTR) continue;
        SetErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}
