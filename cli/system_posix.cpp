/*
 * Answers the tool's questions about terminals, folders, files and shared libraries with POSIX
 * calls, and finds the program's own path through /proc. The functions keep no state of their own.
 * Failed folder and open calls leave their reason in errno, which LastErrorText reads, so it must
 * be asked before another call changes it.
 */
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "system.h"

namespace cli::sys {

const char kSeparators[] = "/";

bool IsDrive(const std::string&) {
    return false;
}

std::string ProgramFolder() {
    std::vector<char> self(PATH_MAX + 1, '\0');
    // readlink writes no ending zero, so the string is built from the returned length.
    ssize_t length = ::readlink("/proc/self/exe", self.data(), PATH_MAX);
    std::string path = length > 0 ? std::string(self.data(), std::size_t(length)) : "";
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

bool StandardInputIsTerminal() {
    return ::isatty(STDIN_FILENO) == 1;
}

bool StandardOutputIsTerminal() {
    return ::isatty(STDOUT_FILENO) == 1;
}

int MakePrivateFolder(const std::string& path) {
    // mkdir also fails with EEXIST on a link, even a dangling one, so success means the folder is
    // new. ScratchFile::Make relies on that to try another name.
    return ::mkdir(path.c_str(), 0700);
}

int TerminalColumns() {
    struct winsize size {};
    // Some terminals report a width of 0, which counts as unknown.
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
    return size.ws_col;
}

void UseBinaryOutput() {}
void UseBinaryInput() {}

int OpenForReading(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

int MakeFolder(const std::string& path) {
    return ::mkdir(path.c_str(), 0777);
}

Kind KindAt(const std::string& path) {
    struct stat own {};
    // lstat looks at the link itself: a link to a folder is a link here, not a folder.
    if (::lstat(path.c_str(), &own) != 0) return Kind::missing;
    if (S_ISDIR(own.st_mode)) return Kind::folder;
    return S_ISLNK(own.st_mode) ? Kind::link : Kind::other;
}

bool UtcFields(std::time_t seconds, std::tm* fields) {
    return ::gmtime_r(&seconds, fields) != nullptr;
}

std::string LastErrorText() {
    return std::strerror(errno);
}

void* OpenLibrary(const std::string& path, std::string* error) {
    // Nothing at the path gives null with *error untouched; only a failed load fills it in.
    if (::access(path.c_str(), F_OK) != 0) return nullptr;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) *error = ::dlerror();
    return handle;
}

void* FindInLibrary(void* library, const char* name) {
    return ::dlsym(library, name);
}

void CloseLibrary(void* library) {
    ::dlclose(library);
}

} // namespace cli::sys
