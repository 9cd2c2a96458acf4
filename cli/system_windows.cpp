/*
 * Answers the tool's questions about consoles, folders, files and libraries through Win32 calls
 * and the C runtime. Failures travel two ways: the runtime's _mkdir and _open set errno, while
 * LastErrorText and OpenLibrary turn GetLastError's code into words through SystemMessage. Some
 * calls change the process's surroundings: StandardErrorIsTerminal may switch on the console's
 * escape handling, and the binary calls change how stdin and stdout treat line ends from then on.
 */
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>

#include "system.h"
#include "win32.h"

namespace cli::sys {

const char kSeparators[] = "\\/";

bool IsDrive(const std::string& path) {
    // Matches the bare name only: "C:" is a drive, "C:\" with its three characters is not.
    return path.size() == 2 && path[1] == ':';
}

std::string ProgramFolder() {
    char self[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    // A length of MAX_PATH means the name was cut short. It is then dropped whole, as on a
    // failure, and the answer becomes ".".
    const std::string path(self, length < MAX_PATH ? length : 0);
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

// A console only: the null device passes _isatty too. The line's escapes need the console's
// terminal mode; a console without it gets no line.
bool StandardErrorIsTerminal() {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (error == INVALID_HANDLE_VALUE || !GetConsoleMode(error, &mode)) return false;
    // The flag is added to the mode in force, so the console's other settings stay as they are.
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) ||
           SetConsoleMode(error, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

namespace {

// A console only: the null device passes _isatty too.
bool IsConsole(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    // GetConsoleMode fails for files and pipes, so redirected streams give false.
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

} // namespace

bool StandardInputIsTerminal() {
    return IsConsole(STD_INPUT_HANDLE);
}

bool StandardOutputIsTerminal() {
    return IsConsole(STD_OUTPUT_HANDLE);
}

// The folder inherits the access of the user's own temporary folder.
int MakePrivateFolder(const std::string& path) {
    return ::_mkdir(path.c_str());
}

int TerminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 80;
    // The window's edges are both inclusive, hence the 1: columns 0 to 119 make 120. The window is
    // measured, not the buffer, which can be wider than what is seen.
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    return columns > 0 ? columns : 80;
}

void UseBinaryOutput() {
    // Text still in the buffer must go out before the switch, or its line ends would be written
    // without their carriage returns.
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
}

void UseBinaryInput() {
    // In text mode the runtime would turn CR LF into LF and take a byte 0x1A for the end of input,
    // either of which spoils an archive.
    _setmode(_fileno(stdin), _O_BINARY);
}

int OpenForReading(const std::string& path) {
    return ::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int MakeFolder(const std::string& path) {
    return ::_mkdir(path.c_str());
}

Kind KindAt(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Kind::missing;
    // Tested before the folder flag, because a junction or a link to a folder carries both and
    // must count as a link.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return Kind::link;
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? Kind::folder : Kind::other;
}

bool UtcFields(std::time_t seconds, std::tm* fields) {
    // Microsoft's gmtime_s takes the result first and returns 0 on success.
    return gmtime_s(fields, &seconds) == 0;
}

namespace {

std::string SystemMessage(DWORD code) {
    char text[512] = {};
    // Without IGNORE_INSERTS, a message holding a placeholder such as %1 would look for arguments
    // that are not given.
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, text, sizeof text, nullptr);
    std::string message(text, length);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    // A code the system has no text for gives a length of 0, and so "error " with its number.
    return message.empty() ? "error " + std::to_string(code) : message;
}

} // namespace

std::string LastErrorText() {
    return SystemMessage(GetLastError());
}

void* OpenLibrary(const std::string& path, std::string* error) {
    // A missing file gives null with *error untouched; only a failed load fills it in.
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return nullptr;
    // Its own folder first, for the libraries it needs; never the current folder.
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) *error = SystemMessage(GetLastError());
    return reinterpret_cast<void*>(module);
}

void* FindInLibrary(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(void* library) {
    FreeLibrary(static_cast<HMODULE>(library));
}

} // namespace cli::sys
