#include "delete_tree.h"

#include "files.h"
#include "listing.h"
#include "platform/in_folder.h"

namespace pbo {
namespace {

void RemoveLink(const std::string& path) {
    if (!DeleteFileA(path.c_str())) RemoveDirectoryA(path.c_str());
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// True when the handle is open on a folder, not on a link or a file.
bool IsOpenFolder(const FileHandle& handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    return handle.IsOpen() && GetFileInformationByHandle(handle.Get(), &information) &&
           (information.dwFileAttributes &
            (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == FILE_ATTRIBUTE_DIRECTORY;
}

// The folder's entries, listed by its path, are removed by their names in its open handle,
// and a subfolder is entered only through that handle, never through a link: whatever the
// path names meanwhile, only what lies in the folder goes.
void DeleteContents(const std::string& path, HANDLE folder) {
    Listing listing(path);
    if (!listing.Open()) return;
    do {
        const WIN32_FIND_DATAA& entry = listing.data;
        if (IsDots(entry.cFileName)) continue;
        const DWORD attributes = entry.dwFileAttributes;
        if (!IsLink(attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            FileHandle subfolder(platform::OpenInFolder(folder, entry.cFileName, 0, kShareAll,
                                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
            if (IsOpenFolder(subfolder)) {
                DeleteContents(JoinPath(path, entry.cFileName), subfolder.Get());
                subfolder.Close();
                platform::RemoveFolderIn(folder, entry.cFileName);
                continue;
            }
        }
        // A file, whatever its attributes, or a link, never what it points at; a folder that
        // became one of them since it was listed goes the same way.
        platform::DeleteInFolder(folder, entry.cFileName);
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
    FileHandle handle(CreateFileA(folder.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                  nullptr));
    if (!IsOpenFolder(handle)) {
        if (handle.IsOpen() && IsLink(attributes = GetFileAttributesA(folder.c_str())))
            RemoveLink(folder);
        return;
    }
    DeleteContents(folder, handle.Get());
    handle.Close();
    RemoveDirectoryA(folder.c_str());
}

} // namespace pbo
