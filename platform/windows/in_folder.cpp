// The entries of an open folder by name, for the Windows build, over the system's own calls:
// the folder's final path and the name, opened without following a reparse point at the name,
// and then checked to be that folder's entry by its own final path, in which every reparse
// point on the way is resolved, so a junction swapped in at any level is found out.
#include "platform/in_folder.h"

#include <cstring>
#include <string>

namespace {

bool IsOneName(LPCSTR name) {
    return name && *name && !std::strpbrk(name, "\\/:") && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

// The path of an open file or folder with every reparse point resolved; empty on a failure.
std::string FinalPath(HANDLE handle) {
    std::string path(MAX_PATH, '\0');
    for (int tries = 0; tries < 2; ++tries) {
        const DWORD length = GetFinalPathNameByHandleA(handle, path.data(), DWORD(path.size()),
                                                       FILE_NAME_NORMALIZED);
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.assign(length + 1, '\0');
    }
    return {};
}

std::string EntryPath(HANDLE folder, LPCSTR name) {
    std::string path = FinalPath(folder);
    if (path.empty()) return path;
    if (path.back() != '\\') path += '\\';
    return path + name;
}

bool Attributes(HANDLE handle, DWORD& attributes) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information)) return false;
    attributes = information.dwFileAttributes;
    return true;
}

HANDLE Fail(HANDLE handle, DWORD error) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

// Opens the entry with the reparse point at the name itself; a link is handed back only when
// `linkItself`, anything else only when it is the folder's own entry.
HANDLE OpenEntry(HANDLE folder, LPCSTR name, DWORD access, DWORD share, DWORD creation, DWORD flags,
                 bool linkItself) {
    if (!IsOneName(name)) return Fail(INVALID_HANDLE_VALUE, ERROR_INVALID_PARAMETER);
    const std::string path = EntryPath(folder, name);
    if (path.empty()) return INVALID_HANDLE_VALUE;
    HANDLE entry = CreateFileA(path.c_str(), access, share, nullptr, creation,
                               flags | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (entry == INVALID_HANDLE_VALUE) return entry;
    const DWORD created = GetLastError();
    DWORD attributes = 0;
    if (!Attributes(entry, attributes)) return Fail(entry, ERROR_ACCESS_DENIED);
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return linkItself ? entry : Fail(entry, ERROR_ACCESS_DENIED);
    if (lstrcmpiA(FinalPath(entry).c_str(), path.c_str()) != 0)
        return Fail(entry, ERROR_ACCESS_DENIED);
    SetLastError(created);
    return entry;
}

// Marks the entry deleted through its own handle, its attributes made normal first.
BOOL DeleteOpened(HANDLE entry) {
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    const BOOL done =
        SetFileInformationByHandle(entry, FileBasicInfo, &basic, sizeof basic) &&
        SetFileInformationByHandle(entry, FileDispositionInfo, &disposition, sizeof disposition);
    const DWORD error = GetLastError();
    CloseHandle(entry);
    SetLastError(error);
    return done;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

} // namespace

HANDLE platform::OpenInFolder(HANDLE folder, LPCSTR name, DWORD access, DWORD share, DWORD creation,
                              DWORD flags) {
    return OpenEntry(folder, name, access, share, creation, flags,
                     (flags & FILE_FLAG_OPEN_REPARSE_POINT) != 0);
}

HANDLE platform::OpenInFolderFollowing(HANDLE folder, LPCSTR name, DWORD access, DWORD share,
                                       DWORD creation, DWORD flags) {
    if (!IsOneName(name)) return Fail(INVALID_HANDLE_VALUE, ERROR_INVALID_PARAMETER);
    const std::string path = EntryPath(folder, name);
    if (path.empty()) return INVALID_HANDLE_VALUE;
    return CreateFileA(path.c_str(), access, share, nullptr, creation,
                       flags & ~DWORD(FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
}

BOOL platform::CreateFolderIn(HANDLE folder, LPCSTR name) {
    if (!IsOneName(name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string path = EntryPath(folder, name);
    return !path.empty() && CreateDirectoryA(path.c_str(), nullptr);
}

BOOL platform::DeleteInFolder(HANDLE folder, LPCSTR name) {
    HANDLE entry = OpenEntry(folder, name, DELETE | FILE_WRITE_ATTRIBUTES, kShareAll, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, true);
    if (entry == INVALID_HANDLE_VALUE) return FALSE;
    DWORD attributes = 0;
    if (!Attributes(entry, attributes) ||
        ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))) {
        Fail(entry, ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return DeleteOpened(entry);
}

BOOL platform::RemoveFolderIn(HANDLE folder, LPCSTR name) {
    HANDLE entry = OpenEntry(folder, name, DELETE | FILE_WRITE_ATTRIBUTES, kShareAll, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, false);
    if (entry == INVALID_HANDLE_VALUE) return FALSE;
    DWORD attributes = 0;
    if (!Attributes(entry, attributes) || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        Fail(entry, ERROR_DIRECTORY);
        return FALSE;
    }
    return DeleteOpened(entry);
}
