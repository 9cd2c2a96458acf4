// The temporary and the system folder of the current user.
#include "internal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace sys {
namespace {

// An environment variable's value when it holds an absolute path, else "".
std::string AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return "";
    std::string path = value;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string HomeFolder() {
    std::string home = AbsoluteFromEnvironment("HOME");
    if (!home.empty()) return home;
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return found->pw_dir;
    return "";
}

// The private temporary folder: made with mode 0700 when missing, and used only when it is
// a real folder of this user that no one else may enter, so that no other user can place or
// swap files in it.
std::string TempFolder() {
    const std::string uid = std::to_string(::geteuid());
    std::string folder = AbsoluteFromEnvironment("XDG_RUNTIME_DIR");
    if (!folder.empty()) {
        folder += "/brannock";
    } else {
        folder = AbsoluteFromEnvironment("TMPDIR");
        if (folder.empty()) folder = "/tmp";
        folder += "/brannock-" + uid;
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        SetErrorFromErrno(errno == ENOENT ? ENOTDIR : errno);
        return "";
    }
    struct stat info;
    if (::lstat(folder.c_str(), &info) != 0) {
        SetErrorFromErrno(errno);
        return "";
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return "";
    }
    return folder + "/";
}

// Makes a folder and its missing parents.
bool MakeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            SetErrorFromErrno(errno);
            return false;
        }
        if (slash == std::string::npos) break;
    }
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    return true;
}

std::string SystemFolder() {
    std::string data = AbsoluteFromEnvironment("XDG_DATA_HOME");
    if (data.empty()) {
        const std::string home = HomeFolder();
        if (home.empty()) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return "";
        }
        data = (home == "/" ? "" : home) + "/.local/share";
    }
    const std::string folder = data + "/brannock/system";
    return MakeFolders(folder) ? folder : "";
}

// The platform's convention: the length written, or the size needed (with the zero) when
// the buffer is too small, or 0 on failure.
DWORD CopyOut(const std::string& text, char* buffer, DWORD size) {
    if (text.empty()) return 0;
    if (!buffer || size <= text.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return static_cast<DWORD>(text.size() + 1);
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

} // namespace
} // namespace sys

using namespace sys;

DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer) {
    return Guarded<DWORD>(0, [&] { return CopyOut(TempFolder(), buffer, size); });
}

UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size) {
    return Guarded<UINT>(0, [&] { return CopyOut(SystemFolder(), buffer, size); });
}
