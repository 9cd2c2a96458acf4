// The shell's silent copy and delete of files and folder trees.
//
// Both work through folder descriptors and never follow a symbolic link below the paths
// they are given: a copy never writes through a link that stands in the destination, links
// in the source are left out (following them could reach out of the tree), and a delete
// removes a link itself, never what it points at.
#include "internal.h"

#include "win32/shell.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <unistd.h>
#include <utility>
#include <vector>

namespace sys {
namespace {

// An open descriptor, closed on every path.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }

  private:
    int fd_;
};

// Names separated by zeros, the list closed by a further zero.
std::vector<std::string> ParseList(LPCSTR list) {
    std::vector<std::string> names;
    if (!list) return names;
    while (*list) {
        names.emplace_back(list);
        list += names.back().size() + 1;
    }
    return names;
}

// The names in a folder other than "." and "..", read before anything in it changes.
bool ReadNames(int folderFd, std::vector<std::string>* names) {
    const int copy = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return false;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return false;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names->emplace_back(entry->d_name);
    }
    const bool complete = errno == 0;
    ::closedir(dir);
    return complete;
}

// The path up to its last "/" (or "." for a bare name) and the name after it.
std::pair<std::string, std::string> SplitPath(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

bool UsableName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name != "/";
}

// ---- copy ----

struct Copy {
    DWORD error = ERROR_SUCCESS;
    // Folders made or merged in the destination: a source folder among them is the copy
    // itself (a folder copied into itself) and is not entered.
    std::set<std::pair<dev_t, ino_t>> made;

    bool Fail(DWORD code) {
        if (error == ERROR_SUCCESS) error = code;
        return false;
    }
    bool FailErrno(int e) { return Fail(ErrorFromErrno(e)); }

    bool File(int in, const struct stat& source, int destFolder, const std::string& name) {
        struct stat existing;
        if (::fstatat(destFolder, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
            if (!S_ISREG(existing.st_mode)) // a link, a folder or a device stands there
                return Fail(ERROR_ACCESS_DENIED);
            if (existing.st_dev == source.st_dev && existing.st_ino == source.st_ino)
                return true; // the file onto itself: it is there already
        }
        Fd out(::openat(destFolder, name.c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.ok()) return FailErrno(errno);
        std::vector<char> buffer(1 << 16);
        for (;;) {
            const ssize_t got = ::read(in, buffer.data(), buffer.size());
            if (got < 0) {
                if (errno == EINTR) continue;
                return Fail(ERROR_READ_FAULT);
            }
            if (got == 0) break;
            for (ssize_t done = 0; done < got;) {
                const ssize_t put = ::write(out.get(), buffer.data() + done, got - done);
                if (put < 0) {
                    if (errno == EINTR) continue;
                    return errno == ENOSPC ? Fail(ERROR_DISK_FULL) : Fail(ERROR_WRITE_FAULT);
                }
                done += put;
            }
        }
        // The copy keeps the original's last-write time and permission bits.
        const struct timespec times[2] = {source.st_atim, source.st_mtim};
        ::futimens(out.get(), times);
        ::fchmod(out.get(), source.st_mode & 0777);
        return true;
    }

    bool Folder(int in, const struct stat& source, int destFolder, const std::string& name) {
        if (made.count({source.st_dev, source.st_ino})) return true;
        if (::mkdirat(destFolder, name.c_str(), (source.st_mode & 0777) | S_IRWXU) != 0 &&
            errno != EEXIST)
            return FailErrno(errno);
        // O_NOFOLLOW: a link standing where the folder must be is refused, not entered.
        Fd out(::openat(destFolder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!out.ok()) return Fail(ERROR_ACCESS_DENIED);
        struct stat target;
        if (::fstat(out.get(), &target) != 0) return FailErrno(errno);
        made.insert({target.st_dev, target.st_ino});
        std::vector<std::string> names;
        if (!ReadNames(in, &names)) return Fail(ERROR_READ_FAULT);
        for (const std::string& entry : names)
            if (!Entry(in, entry, out.get(), entry)) return false;
        return true;
    }

    // One entry of a source folder; links and special files are left out.
    bool Entry(int sourceFolder, const std::string& name, int destFolder,
               const std::string& newName) {
        struct stat info;
        if (::fstatat(sourceFolder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return FailErrno(errno);
        if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) return true;
        const int kind = S_ISDIR(info.st_mode) ? O_DIRECTORY : 0;
        Fd in(::openat(sourceFolder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | kind));
        if (!in.ok()) return FailErrno(errno);
        if (::fstat(in.get(), &info) != 0) return FailErrno(errno);
        return S_ISDIR(info.st_mode) ? Folder(in.get(), info, destFolder, newName)
                                     : File(in.get(), info, destFolder, newName);
    }

    // A source named by the caller (followed if it is a link) to the folder `destFolder`
    // under `newName`.
    bool Top(const std::string& source, int destFolder, const std::string& newName) {
        Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (!in.ok()) return errno == ENOENT ? Fail(ERROR_FILE_NOT_FOUND) : FailErrno(errno);
        struct stat info;
        if (::fstat(in.get(), &info) != 0) return FailErrno(errno);
        if (S_ISDIR(info.st_mode)) return Folder(in.get(), info, destFolder, newName);
        if (!S_ISREG(info.st_mode)) return Fail(ERROR_ACCESS_DENIED);
        ::fcntl(in.get(), F_SETFL, 0);
        return File(in.get(), info, destFolder, newName);
    }
};

int CopyAll(const std::vector<std::string>& sources, const std::vector<std::string>& targets,
            WORD flags) {
    if (sources.empty() || targets.empty()) return ERROR_INVALID_PARAMETER;
    const bool pairwise = (flags & FOF_MULTIDESTFILES) && targets.size() == sources.size();
    if (!pairwise && sources.size() > 1) {
        // Several sources go into one folder, made when missing.
        const std::string dest = NativePath(targets[0].c_str());
        if (::mkdir(dest.c_str(), 0777) != 0 && errno != EEXIST)
            return static_cast<int>(ErrorFromErrno(errno));
    }
    Copy copy;
    for (size_t i = 0; i < sources.size(); ++i) {
        const std::string source = NativePath(sources[i].c_str());
        const std::string dest = NativePath(targets[pairwise ? i : 0].c_str());
        const std::string sourceName = SplitPath(source).second;
        if (!UsableName(sourceName)) return ERROR_INVALID_PARAMETER;
        // An existing folder receives the copy under the source's name; otherwise the
        // destination names the copy.
        struct stat info;
        const bool destIsFolder = ::stat(dest.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        std::string folder = dest;
        std::string name = sourceName;
        if (!destIsFolder) {
            std::tie(folder, name) = SplitPath(dest);
            if (!UsableName(name)) return ERROR_INVALID_PARAMETER;
        }
        Fd destFolder(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!destFolder.ok()) return ERROR_PATH_NOT_FOUND;
        if (!copy.Top(source, destFolder.get(), name)) return static_cast<int>(copy.error);
    }
    return ERROR_SUCCESS;
}

// ---- delete ----

// Removes `name` in the folder `parent`: a folder with everything below it, anything else
// (a link included) by itself.
bool RemoveAt(int parent, const std::string& name) {
    Fd folder(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.ok()) {
        if (errno == ENOTDIR || errno == ELOOP) return ::unlinkat(parent, name.c_str(), 0) == 0;
        return false;
    }
    std::vector<std::string> names;
    bool ok = ReadNames(folder.get(), &names);
    for (const std::string& entry : names)
        ok = RemoveAt(folder.get(), entry) && ok;
    return ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0 && ok;
}

int DeleteAll(const std::vector<std::string>& sources) {
    if (sources.empty()) return ERROR_INVALID_PARAMETER;
    int result = ERROR_SUCCESS;
    for (const std::string& source : sources) {
        const auto [folder, name] = SplitPath(NativePath(source.c_str()));
        if (!UsableName(name)) {
            result = ERROR_INVALID_PARAMETER;
            continue;
        }
        Fd parent(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat info;
        if (!parent.ok() ||
            ::fstatat(parent.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            result = ERROR_FILE_NOT_FOUND; // nothing there: nothing to do
            continue;
        }
        if (!RemoveAt(parent.get(), name)) result = ERROR_ACCESS_DENIED;
    }
    return result;
}

} // namespace
} // namespace sys

using namespace sys;

int WINAPI SHFileOperationA(LPSHFILEOPSTRUCTA operation) {
    return Guarded<int>(ERROR_NOT_ENOUGH_MEMORY, [&]() -> int {
        if (!operation) return ERROR_INVALID_PARAMETER;
        // This layer shows no windows and asks no questions: the silent flags are its only
        // way of working.
        operation->fAnyOperationsAborted = FALSE;
        switch (operation->wFunc) {
        case FO_COPY:
            return CopyAll(ParseList(operation->pFrom), ParseList(operation->pTo),
                           operation->fFlags);
        case FO_DELETE:
            return DeleteAll(ParseList(operation->pFrom));
        default:
            return ERROR_NOT_SUPPORTED;
        }
    });
}
