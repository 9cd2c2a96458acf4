#include "pbo/folder_scan.h"

#include "pbo/core/header_files.h"
#include "pbo/files.h"
#include "pbo/listing.h"
#include "platform/in_folder.h"

namespace pbo {
namespace {

struct Walk {
    std::size_t rootLength;
    std::size_t limit;
    const LeftOutFile* leaveOut;
    bool identify;
    bool nameOrder;
    FolderScan scan;
};

// What the walk opens: a folder or a file of an open folder, by its name there, to ask who it
// is; a link there is opened itself, never followed.
FileHandle OpenEntry(HANDLE folder, const char* name) {
    return FileHandle(platform::OpenInFolder(
        folder, name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT));
}

// The entry's attributes and identity as its handle tells them.
std::optional<BY_HANDLE_FILE_INFORMATION> InformationOf(const FileHandle& entry) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!entry.IsOpen() || !GetFileInformationByHandle(entry.Get(), &information))
        return std::nullopt;
    return information;
}

FileIdentity IdentityIn(const BY_HANDLE_FILE_INFORMATION& information) {
    return {information.dwVolumeSerialNumber,
            uint64_t(information.nFileIndexHigh) << 32 | information.nFileIndexLow};
}

// The folder's entries, listed by its path, are each opened in the folder's own handle: what
// is listed is what the folder held, whatever the path named during the listing. A folder is
// entered only through the handle of the folder it lies in.
void Scan(Walk& walk, const std::string& path, HANDLE folder, bool atRoot) {
    Listing listing(path, walk.nameOrder);
    if (!listing.Open()) return;
    do {
        const WIN32_FIND_DATAA& entry = listing.data;
        if (IsDots(entry.cFileName) || IsLink(entry.dwFileAttributes)) continue;
        std::string entryPath = JoinPath(path, entry.cFileName);
        const bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        FileHandle opened;
        std::optional<BY_HANDLE_FILE_INFORMATION> information;
        if (walk.identify) {
            opened = OpenEntry(folder, entry.cFileName);
            const DWORD error = opened.IsOpen() ? ERROR_SUCCESS : GetLastError();
            information = InformationOf(opened);
            // There, but the system lets it be neither opened nor read.
            if (!opened.IsOpen() && error != ERROR_FILE_NOT_FOUND &&
                error != ERROR_PATH_NOT_FOUND) {
                walk.scan.unreadable = std::move(entryPath);
                return;
            }
            // Gone, made a link, or a folder made a file or the other way since it was listed.
            if (!information || IsLink(information->dwFileAttributes) ||
                isFolder != ((information->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)) {
                walk.scan.changed = std::move(entryPath);
                return;
            }
        }
        if (isFolder) {
            Scan(walk, entryPath, opened.Get(), false);
            if (walk.scan.tooMany || walk.scan.changed || walk.scan.unreadable) return;
            continue;
        }
        if (atRoot && IsHeaderFileName(entry.cFileName)) {
            walk.scan.headerFiles.push_back(entry.cFileName);
            continue;
        }
        const uint64_t size = uint64_t(entry.nFileSizeHigh) << 32 | entry.nFileSizeLow;
        const FileIdentity identity = information ? IdentityIn(*information) : FileIdentity{};
        // The archive being written, still empty while the walk runs.
        if (walk.leaveOut && information && size == 0 && walk.leaveOut->name == entry.cFileName &&
            walk.leaveOut->identity == identity)
            continue;
        if (walk.scan.files.size() == walk.limit) {
            walk.scan.tooMany = true;
            return;
        }
        ScannedFile file;
        file.name = entryPath.substr(walk.rootLength, kMaxPathLength);
        file.size = size;
        file.nameCut = entryPath.size() - walk.rootLength > kMaxPathLength;
        file.lastWrite = entry.ftLastWriteTime;
        file.identity = identity;
        walk.scan.files.push_back(std::move(file));
    } while (listing.Next());
}

} // namespace

FolderScan ScanFolder(const std::string& folder, std::size_t limit, const LeftOutFile* leaveOut,
                      bool identify, bool nameOrder) {
    // Names start after the folder and its separator; a root ("/") brings its own.
    Walk walk{JoinPath(folder, "").size(), limit, leaveOut, identify, nameOrder, {}};
    if (!identify) {
        Scan(walk, folder, nullptr, true);
        return std::move(walk.scan);
    }
    // The folder itself is taken as named, a link to it included.
    FileHandle root(CreateFileA(folder.c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (root.IsOpen()) Scan(walk, folder, root.Get(), true);
    return std::move(walk.scan);
}

} // namespace pbo
