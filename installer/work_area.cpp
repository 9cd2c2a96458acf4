#include "installer/work_area.h"

#include <cstring>

#include "resources/resource_files.h"
#include "resources/resource_ids.h"
#include "texts.h"

namespace installer {

RecordedFolders& Folders() {
    static RecordedFolders folders{};
    return folders;
}

void RecordFolders() {
    RecordedFolders& folders = Folders();
    std::memset(&folders, 0, sizeof folders);
    // A look-up that fails or does not fit leaves its text empty. The temporary folder is
    // asked for in MAX_PATH characters, the system folder in its whole buffer.
    const DWORD tempLength = GetTempPathA(MAX_PATH, folders.temp);
    if (tempLength == 0 || tempLength >= MAX_PATH) folders.temp[0] = '\0';
    const UINT systemLength = GetSystemDirectoryA(folders.system, sizeof folders.system);
    if (systemLength == 0 || systemLength >= sizeof folders.system) folders.system[0] = '\0';
}

std::string ExtractFolder() {
    return std::string(Folders().temp) + texts::kExtractFolder;
}
std::string UnpackDestination() {
    return std::string(Folders().temp) + texts::kUnpackFolder;
}
std::string LibraryPath() {
    return std::string(Folders().system) + "\\" + texts::kLibraryFile;
}

WorkAreaLock::WorkAreaLock() {
    const RecordedFolders& folders = Folders();
    if (!folders.temp[0]) return;
    const std::string path = std::string(folders.temp) + texts::kWorkAreaLock;
    // Every copy may open the file; the lock on its first byte decides which one works.
    file_ =
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) return;
    OVERLAPPED start{};
    held_ = LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                       &start) != FALSE;
}

WorkAreaLock::~WorkAreaLock() {
    if (file_ == INVALID_HANDLE_VALUE) return;
    if (held_) {
        OVERLAPPED start{};
        UnlockFileEx(file_, 0, 1, 0, &start);
    }
    CloseHandle(file_);
}

bool ExtractResources() {
    const RecordedFolders& folders = Folders();
    // Paths built from an empty folder would land relative to the current folder.
    if (!folders.temp[0] || !folders.system[0]) return false;
    if (!resources::ResourceToFile(resources::kReplacementType, resources::kReplacementName,
                                   folders.temp, texts::kReplacementFile))
        return false;
    return resources::ResourceToFile(resources::kLibraryType, resources::kLibraryName,
                                     folders.system, texts::kLibraryFile);
}

namespace {

// The shell's list form of one path: the path, then at least two zero bytes.
constexpr size_t kShellListSize = 1024;
using ShellList = char[kShellListSize];

// False when the path does not fit the list with its two zero bytes.
bool ToList(LPCSTR path, ShellList& list) {
    std::memset(list, 0, sizeof list);
    const size_t length = path ? std::strlen(path) : 0;
    if (length == 0 || length >= sizeof list - 1) return false;
    std::memcpy(list, path, length);
    return true;
}

constexpr WORD kSilentFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;

} // namespace

bool ShellCopyFolder(LPCSTR source, LPCSTR destination) {
    ShellList from, to;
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
    ShellList from;
    if (!ToList(path, from)) return;
    SHFILEOPSTRUCTA operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from;
    operation.fFlags = kSilentFlags;
    SHFileOperationA(&operation);
}

} // namespace installer
