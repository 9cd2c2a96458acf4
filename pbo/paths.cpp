/*
 * Turns a path into the final, normalized one Windows reports for the opened file or folder, or an
 * empty string on failure.
 */
#include "pbo/paths.h"

#include "pbo/files.h"

namespace pbo {

std::string ResolvedPath(const std::string& path) {
    // Backup semantics are what let CreateFileA open a folder.
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.IsOpen()) return {};
    std::string resolved(kMaxPathLength + 1, '\0');
    DWORD length = GetFinalPathNameByHandleA(file.Get(), resolved.data(), DWORD(resolved.size()),
                                             FILE_NAME_NORMALIZED);
    // When the buffer is too small, the returned length is the size needed, terminator included;
    // otherwise it excludes the terminator.
    if (length >= resolved.size()) {
        resolved.resize(length);
        length = GetFinalPathNameByHandleA(file.Get(), resolved.data(), DWORD(resolved.size()),
                                           FILE_NAME_NORMALIZED);
    }
    resolved.resize(length < resolved.size() ? length : 0);
    return resolved;
}

} // namespace pbo
