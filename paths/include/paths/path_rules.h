// The program's path rules, shared by the library, the installer and the pbo tool: "\" and
// "/" both separate folders, and a last name also begins after the ":" of a drive
// ("C:name"); and the questions they ask of the file system about a path. Header-only, over
// the system layer's calls, so that a program needs nothing else linked for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "win32/kernel.h"

namespace paths {

inline bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Where the last name of a path begins: after its last "\", "/" or ":".
inline std::size_t LastNameStart(std::string_view path) {
    const std::size_t cut = path.find_last_of("\\/:");
    return cut == std::string_view::npos ? 0 : cut + 1;
}

// The path without the extension of its last name: from its last "." on, when that dot lies
// in the last name.
inline std::string WithoutExtension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < LastNameStart(path)) return path;
    return path.substr(0, dot);
}

// folder + "\" + name, without doubling a separator folder ends in; name alone after "".
inline std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || IsSeparator(folder.back())) return folder + name;
    return folder + "\\" + name;
}

inline bool IsExistingFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

inline bool IsExistingFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Attributes, as GetFileAttributesA or a listing gives them, of a link (a reparse point).
inline bool IsLink(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// True when a link stands at the path itself (its last name is not followed).
inline bool IsLinkAt(const std::string& path) {
    return IsLink(GetFileAttributesA(path.c_str()));
}

// Creates folder with every missing parent. A root or a drive prefix ("C:") is never
// created, and a folder that exists once the call is over counts as made.
inline bool CreateFolderTree(const std::string& folder) {
    std::string path = folder;
    while (!path.empty() && IsSeparator(path.back()))
        path.pop_back();
    if (path.empty() || path.back() == ':' || IsExistingFolder(path)) return true;
    const std::size_t parent = LastNameStart(path);
    if (parent > 0 && !CreateFolderTree(path.substr(0, parent))) return false;
    return CreateDirectoryA(path.c_str(), nullptr) || IsExistingFolder(path);
}

// Who a file is, whatever path or link names it: its volume and its index there.
struct FileIdentity {
    DWORD volume = 0;
    uint64_t index = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of an open file; nothing when the system cannot tell it.
inline std::optional<FileIdentity> IdentityOf(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information)) return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber,
                        uint64_t(information.nFileIndexHigh) << 32 | information.nFileIndexLow};
}

// The identity of the file or folder a path names, a link followed to what it points at;
// nothing when there is none.
inline std::optional<FileIdentity> IdentityAt(const std::string& path) {
    HANDLE file =
        CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<FileIdentity> identity = IdentityOf(file);
    CloseHandle(file);
    return identity;
}

} // namespace paths
