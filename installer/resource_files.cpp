#include "resource_files.h"

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/' || c == ':';
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates folder and every missing parent of it. A drive prefix ("C:") or the root is
// never created.
bool CreateFolderTree(const std::string& folder) {
    std::string path = folder;
    while (!path.empty() && (path.back() == '\\' || path.back() == '/'))
        path.pop_back();
    if (path.empty() || path.back() == ':' || IsFolder(path)) return true;
    size_t cut = path.size();
    while (cut > 0 && !IsSeparator(path[cut - 1]))
        --cut;
    if (cut > 0 && !CreateFolderTree(path.substr(0, cut))) return false;
    return CreateDirectoryA(path.c_str(), nullptr) || IsFolder(path);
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

bool ResourceToFile(LPCSTR type, LPCSTR name, LPCSTR path) {
    if (!path || !*path) return false;
    HRSRC found = FindResourceA(nullptr, name, type);
    if (!found) return false;
    HGLOBAL loaded = LoadResource(nullptr, found);
    if (!loaded) return false;
    ResourceReleaser release{loaded};
    const char* bytes = static_cast<const char*>(LockResource(loaded));
    const DWORD size = SizeofResource(nullptr, found);
    if (!bytes && size > 0) return false;

    try {
        const std::string target = path;
        size_t cut = target.size();
        while (cut > 0 && !IsSeparator(target[cut - 1]))
            --cut;
        if (cut > 0 && !CreateFolderTree(target.substr(0, cut))) return false;
    } catch (...) {
        return false;
    }

    FileCloser file{CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE) return false;
    DWORD done = 0;
    while (done < size) {
        DWORD written = 0;
        if (!WriteFile(file.handle, bytes + done, size - done, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}
