#include "resources/resource_files.h"

#include "paths/path_rules.h"

namespace resources {
namespace {

using paths::CreateFolderTree;
using paths::IsExistingFolder;
using paths::IsLinkAt;
using paths::JoinPath;

// Creates the folders of the relative path below root, refusing to pass through a link.
bool CreateFoldersBelow(const std::string& root, const std::string& relative) {
    std::string path = root;
    size_t start = 0;
    while (start < relative.size()) {
        size_t end = relative.find_first_of("\\/", start);
        if (end == std::string::npos) end = relative.size();
        if (end > start) {
            path = JoinPath(path, relative.substr(start, end - start));
            if (IsLinkAt(path)) return false;
            if (!IsExistingFolder(path) && !CreateDirectoryA(path.c_str(), nullptr)) return false;
        }
        start = end + 1;
    }
    return true;
}

struct FileCloser {
    HANDLE handle;
    ~FileCloser() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

struct ResourceReleaser {
    HGLOBAL data;
    ~ResourceReleaser() {
        if (data) FreeResource(data);
    }
};

} // namespace

std::string ResourceToString(HMODULE module, LPCSTR name, LPCSTR type) {
    HRSRC found = FindResourceA(module, name, type);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    if (!loaded) return {};
    ResourceReleaser release{loaded};
    const void* bytes = LockResource(loaded);
    const DWORD size = SizeofResource(module, found);
    if (!bytes || size == 0) return {};
    try {
        return std::string(static_cast<const char*>(bytes), size);
    } catch (...) {
        return {};
    }
}

bool ResourceToFile(LPCSTR type, LPCSTR name, LPCSTR folder, LPCSTR file) {
    if (!folder || !*folder || !file || !*file) return false;
    HRSRC found = FindResourceA(nullptr, name, type);
    if (!found) return false;
    HGLOBAL loaded = LoadResource(nullptr, found);
    if (!loaded) return false;
    ResourceReleaser release{loaded};
    const char* bytes = static_cast<const char*>(LockResource(loaded));
    const DWORD size = SizeofResource(nullptr, found);
    if (!bytes && size > 0) return false;

    std::string path;
    try {
        const std::string relative = file;
        size_t cut = relative.size();
        while (cut > 0 && !paths::IsSeparator(relative[cut - 1]))
            --cut;
        if (!CreateFolderTree(folder) || !CreateFoldersBelow(folder, relative.substr(0, cut)))
            return false;
        path = JoinPath(folder, relative);
    } catch (...) {
        return false;
    }

    // Written under a name of this process beside the file, then renamed over it: the name
    // holds the old file or the whole new one, and a program that has the old one open or
    // loaded goes on using it. A handle that writes is never opened through a link.
    // A link at the name would only be replaced, never written through; it is refused as the
    // links on the way are.
    if (IsLinkAt(path)) return false;
    std::string temporary;
    try {
        temporary = path + "." + std::to_string(GetCurrentProcessId()) + ".new";
    } catch (...) {
        return false;
    }
    FileCloser out{CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (out.handle == INVALID_HANDLE_VALUE) return false;
    bool written = true;
    for (DWORD done = 0; written && done < size;) {
        DWORD piece = 0;
        written = WriteFile(out.handle, bytes + done, size - done, &piece, nullptr) && piece > 0;
        done += piece;
    }
    written = CloseHandle(out.handle) && written;
    out.handle = INVALID_HANDLE_VALUE;
    if (written && MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    DeleteFileA(temporary.c_str());
    return false;
}

} // namespace resources
