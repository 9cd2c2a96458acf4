#include "pbo/delete_tree.h"

#include "pbo/listing.h"

namespace pbo {
namespace {

void RemoveLink(const std::string& path) {
    if (!DeleteFileA(path.c_str())) RemoveDirectoryA(path.c_str());
}

void DeleteContents(const std::string& folder) {
    Listing listing(folder);
    if (!listing.Open()) return;
    do {
        const WIN32_FIND_DATAA& entry = listing.data;
        if (IsDots(entry.cFileName)) continue;
        std::string path = JoinPath(folder, entry.cFileName);
        DWORD attributes = entry.dwFileAttributes;
        if (IsLink(attributes)) {
            RemoveLink(path);
        } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            DeleteContents(path);
            RemoveDirectoryA(path.c_str());
        } else {
            if (attributes != FILE_ATTRIBUTE_ARCHIVE)
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_ARCHIVE);
            DeleteFileA(path.c_str());
        }
    } while (listing.Next());
}

} // namespace

void DeleteFolderTree(const std::string& folder) {
    DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    if (IsLink(attributes)) {
        RemoveLink(folder);
        return;
    }
    DeleteContents(folder);
    RemoveDirectoryA(folder.c_str());
}

} // namespace pbo
