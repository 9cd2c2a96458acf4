#include "folder_scan.h"

#include <algorithm>

#include "files.h"
#include "listing.h"
#include "pbo/core/header_files.h"
#include "platform/in_folder.h"

namespace pbo {
namespace {

struct Walk {
    std::size_t rootLength;
    std::size_t limit;
    const LeftOutFile* leaveOut;
    bool identify;
    bool nameOrder;
    const PackSelection* selection;
    bool tell;
    std::vector<FileIdentity> onPath; // the folders from the root down to the one listed
    FolderScan scan;

    bool Following() const { return identify && selection && selection->followLinks; }
    void Tell(LeftOut left) const {
        if (tell && selection && selection->leftOut) selection->leftOut(left);
    }
    // Leaves the name out when the selection says so, telling why.
    bool Excludes(const std::string& path, const std::string& name, bool folder) const {
        if (!selection) return false;
        std::optional<LeftOut> left = ExclusionOf(*selection, name, folder);
        if (!left) return false;
        left->path = path;
        Tell(std::move(*left));
        return true;
    }
};

// What the walk opens: a folder or a file of an open folder, by its name there, to ask who it
// is; a link there is opened itself, never followed, unless `follow`.
FileHandle OpenEntry(HANDLE folder, const char* name, bool follow) {
    constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    if (follow)
        return FileHandle(platform::OpenInFolderFollowing(folder, name, 0, kShare, OPEN_EXISTING,
                                                          FILE_FLAG_BACKUP_SEMANTICS));
    return FileHandle(
        platform::OpenInFolder(folder, name, 0, kShare, OPEN_EXISTING,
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

bool IsFolder(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder's entries, listed by its path, are each opened in the folder's own handle: what
// is listed is what the folder held, whatever the path named during the listing. A folder is
// entered only through the handle of the folder it lies in.
void Scan(Walk& walk, const std::string& path, HANDLE folder, bool atRoot) {
    Listing listing(path, walk.nameOrder);
    if (!listing.Open()) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            walk.Tell({.cause = LeftOutCause::unreadable,
                       .path = path,
                       .name = path.substr(std::min(path.size(), walk.rootLength)),
                       .folder = true,
                       .systemError = error});
        return;
    }
    do {
        const WIN32_FIND_DATAA& entry = listing.data;
        if (IsDots(entry.cFileName)) continue;
        std::string entryPath = JoinPath(path, entry.cFileName);
        const std::string name = entryPath.substr(walk.rootLength);
        const bool link = IsLink(entry.dwFileAttributes);
        bool isFolder = IsFolder(entry.dwFileAttributes);
        // A header file's name is never an entry's: a link of that name is not followed.
        const bool headerName = atRoot && !isFolder && IsHeaderFileName(entry.cFileName);
        const bool headerFile = headerName && !link;
        const bool follow = link && !headerName && walk.Following();
        // A link followed is matched once it is known to be a file or a folder.
        if (!headerFile && !follow && walk.Excludes(entryPath, name, isFolder)) continue;
        if (link && !follow) {
            walk.Tell(
                {.cause = LeftOutCause::link, .path = entryPath, .name = name, .folder = isFolder});
            continue;
        }
        FileHandle opened;
        std::optional<BY_HANDLE_FILE_INFORMATION> information;
        if (walk.identify) {
            opened = OpenEntry(folder, entry.cFileName, follow);
            const DWORD error = opened.IsOpen() ? ERROR_SUCCESS : GetLastError();
            information = InformationOf(opened);
            if (follow && !information) {
                walk.Tell({.cause = LeftOutCause::brokenLink,
                           .path = entryPath,
                           .name = name,
                           .folder = isFolder,
                           .systemError = error});
                continue;
            }
            // There, but the system lets it be neither opened nor read.
            if (!opened.IsOpen() && error != ERROR_FILE_NOT_FOUND &&
                error != ERROR_PATH_NOT_FOUND) {
                walk.scan.unreadable = std::move(entryPath);
                return;
            }
            // Gone, made a link, or a folder made a file or the other way since it was listed;
            // a link followed is whatever it leads to.
            if (!information || IsLink(information->dwFileAttributes) ||
                (!follow && isFolder != IsFolder(information->dwFileAttributes))) {
                walk.scan.changed = std::move(entryPath);
                return;
            }
            if (follow) {
                isFolder = IsFolder(information->dwFileAttributes);
                if (walk.Excludes(entryPath, name, isFolder)) continue;
            }
        }
        if (isFolder) {
            const FileIdentity identity = information ? IdentityIn(*information) : FileIdentity{};
            if (information &&
                std::find(walk.onPath.begin(), walk.onPath.end(), identity) != walk.onPath.end()) {
                walk.Tell(
                    {.cause = LeftOutCause::loop, .path = entryPath, .name = name, .folder = true});
                continue;
            }
            if (information) walk.onPath.push_back(identity);
            Scan(walk, entryPath, opened.Get(), false);
            if (information) walk.onPath.pop_back();
            if (walk.scan.tooMany || walk.scan.changed || walk.scan.unreadable) return;
            continue;
        }
        if (headerFile) {
            walk.scan.headerFiles.push_back(entry.cFileName);
            continue;
        }
        // A link followed has the size of what it leads to, as its handle tells it.
        const uint64_t size =
            follow ? uint64_t(information->nFileSizeHigh) << 32 | information->nFileSizeLow
                   : uint64_t(entry.nFileSizeHigh) << 32 | entry.nFileSizeLow;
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
        file.name = name.substr(0, kMaxPathLength);
        file.size = size;
        file.nameCut = name.size() > kMaxPathLength;
        file.lastWrite = follow ? information->ftLastWriteTime : entry.ftLastWriteTime;
        file.identity = identity;
        walk.scan.files.push_back(std::move(file));
    } while (listing.Next());
}

} // namespace

FolderScan ScanFolder(const std::string& folder, std::size_t limit, const LeftOutFile* leaveOut,
                      bool identify, bool nameOrder, const PackSelection* selection, bool tell) {
    // Names start after the folder and its separator; a root ("/") brings its own.
    Walk walk{
        JoinPath(folder, "").size(), limit, leaveOut, identify, nameOrder, selection, tell, {}, {}};
    if (!identify) {
        Scan(walk, folder, nullptr, true);
        return std::move(walk.scan);
    }
    // The folder itself is taken as named, a link to it included.
    FileHandle root(CreateFileA(folder.c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (std::optional<BY_HANDLE_FILE_INFORMATION> information = InformationOf(root))
        walk.onPath.push_back(IdentityIn(*information));
    if (root.IsOpen()) Scan(walk, folder, root.Get(), true);
    return std::move(walk.scan);
}

} // namespace pbo
