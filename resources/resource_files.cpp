#include "resources/resource_files.h"

namespace resources {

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

// folder + "\" + name, without doubling a separator folder already ends in.
std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder + name;
    return folder + "\\" + name;
}

bool IsLink(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Creates the folders of the relative path below root, refusing to pass through a link.
bool CreateFoldersBelow(const std::string& root, const std::string& relative) {
    std::string path = root;
    size_t start = 0;
    while (start < relative.size()) {
        size_t end = relative.find_first_of("\\/", start);
        if (end == std::string::npos) end = relative.size();
        if (end > start) {
            path = Join(path, relative.substr(start, end - start));
            if (IsLink(path)) return false;
            if (!IsFolder(path) && !CreateDirectoryA(path.c_str(), nullptr)) return false;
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
        while (cut > 0 && relative[cut - 1] != '\\' && relative[cut - 1] != '/')
            --cut;
        if (!CreateFolderTree(folder) || !CreateFoldersBelow(folder, relative.substr(0, cut)))
            return false;
        path = Join(folder, relative);
    } catch (...) {
        return false;
    }

    // A handle that writes is never opened through a link standing at the name.
    FileCloser out{CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (out.handle == INVALID_HANDLE_VALUE) return false;
    DWORD done = 0;
    while (done < size) {
        DWORD written = 0;
        if (!WriteFile(out.handle, bytes + done, size - done, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace resources
