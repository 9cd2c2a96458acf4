#include "paths/stored_paths.h"

#include "win32/kernel.h"

namespace pbo {

std::string ResolvedPath(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string resolved(kMaxPathLength + 1, '\0');
    DWORD length = GetFinalPathNameByHandleA(file, resolved.data(), DWORD(resolved.size()),
                                             FILE_NAME_NORMALIZED);
    if (length >= resolved.size()) {
        resolved.resize(length);
        length = GetFinalPathNameByHandleA(file, resolved.data(), DWORD(resolved.size()),
                                           FILE_NAME_NORMALIZED);
    }
    CloseHandle(file);
    resolved.resize(length < resolved.size() ? length : 0);
    return resolved;
}

} // namespace pbo
