#include "work_area.h"

#include <cstring>

#include "resource_files.h"

const char kReplacementFile[] = "extract\\Brannock_Scripts\\config.cpp";
const char kLibraryFile[] = "velkor.dll";

RecordedFolders& Folders() {
    static RecordedFolders folders{};
    return folders;
}

void RecordFolders() {
    RecordedFolders& folders = Folders();
    std::memset(&folders, 0, sizeof folders);
    // A look-up that fails or does not fit leaves its text empty.
    const DWORD tempLength = GetTempPathA(260, folders.temp);
    if (tempLength == 0 || tempLength >= 260) folders.temp[0] = '\0';
    const UINT systemLength = GetSystemDirectoryA(folders.system, 261);
    if (systemLength == 0 || systemLength >= 261) folders.system[0] = '\0';
}

std::string ExtractFolder() {
    return std::string(Folders().temp) + "extract";
}
std::string UnpackFolder() {
    return std::string(Folders().temp) + "unpack";
}
std::string LibraryPath() {
    return std::string(Folders().system) + "\\" + kLibraryFile;
}

bool ExtractResources() {
    const RecordedFolders& folders = Folders();
    // Paths built from an empty folder would land relative to the current folder.
    if (!folders.temp[0] || !folders.system[0]) return false;
    if (!ResourceToFile("RCDATA1", "PATCH1", folders.temp, kReplacementFile)) return false;
    return ResourceToFile("DLL", "velkor", folders.system, kLibraryFile);
}

namespace {

// The shell's list form: the path, then at least two zero bytes. False when the path does
// not fit a buffer of 1024 bytes with them.
bool ToList(LPCSTR path, char (&list)[1024]) {
    std::memset(list, 0, sizeof list);
    const size_t length = path ? std::strlen(path) : 0;
    if (length == 0 || length >= sizeof list - 1) return false;
    std::memcpy(list, path, length);
    return true;
}

constexpr WORD kSilentFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;

} // namespace

bool ShellCopyFolder(LPCSTR source, LPCSTR destination) {
    char from[1024], to[1024];
    if (!ToList(source, from) || !ToList(destination, to)) return false;
    SHFILEOPSTRUCTA operation{};
    operation.hwnd = nullptr;
    operation.wFunc = FO_COPY;
    operation.pFrom = from;
    operation.pTo = to;
    operation.fFlags = kSilentFlags;
    return SHFileOperationA(&operation) == 0;
}

void ShellDeleteFolder(LPCSTR path) {
    char from[1024];
    if (!ToList(path, from)) return;
    SHFILEOPSTRUCTA operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from;
    operation.fFlags = kSilentFlags;
    SHFileOperationA(&operation);
}
