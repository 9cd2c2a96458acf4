#include "pbo/folder_scan.h"

#include "pbo/core/header_files.h"
#include "pbo/files.h"
#include "pbo/listing.h"

namespace pbo {
namespace {

struct Walk {
    std::size_t rootLength;
    std::size_t limit;
    const LeftOutFile* leaveOut;
    FolderScan scan;
};

// Only an empty file of the left-out file's name is opened to be told apart from it.
bool IsLeftOut(const Walk& walk, const WIN32_FIND_DATAA& entry, const std::string& path) {
    if (!walk.leaveOut || entry.nFileSizeHigh != 0 || entry.nFileSizeLow != 0 ||
        walk.leaveOut->name != entry.cFileName)
        return false;
    FileHandle file = OpenForReading(path);
    std::optional<FileIdentity> identity = file.IsOpen() ? IdentityOf(file.Get()) : std::nullopt;
    return identity == walk.leaveOut->identity;
}

void Scan(Walk& walk, const std::string& folder, bool atRoot) {
    Listing listing(folder);
    if (!listing.Open()) return;
    do {
        const WIN32_FIND_DATAA& entry = listing.data;
        if (IsDots(entry.cFileName) || IsLink(entry.dwFileAttributes)) continue;
        std::string path = JoinPath(folder, entry.cFileName);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            Scan(walk, path, false);
            if (walk.scan.tooMany) return;
            continue;
        }
        if (IsLeftOut(walk, entry, path)) continue;
        if (atRoot && IsHeaderFileName(entry.cFileName)) {
            walk.scan.headerFiles.push_back(entry.cFileName);
            continue;
        }
        if (walk.scan.files.size() == walk.limit) {
            walk.scan.tooMany = true;
            return;
        }
        ScannedFile file;
        file.name = path.substr(walk.rootLength, kMaxPathLength);
        file.nameCut = path.size() - walk.rootLength > kMaxPathLength;
        file.size = uint64_t(entry.nFileSizeHigh) << 32 | entry.nFileSizeLow;
        file.lastWrite = entry.ftLastWriteTime;
        walk.scan.files.push_back(std::move(file));
    } while (listing.Next());
}

} // namespace

std::optional<FileIdentity> IdentityOf(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information)) return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber,
                        uint64_t(information.nFileIndexHigh) << 32 | information.nFileIndexLow};
}

FolderScan ScanFolder(const std::string& folder, std::size_t limit, const LeftOutFile* leaveOut) {
    // Names start after the folder and its separator; a root ("/") brings its own.
    Walk walk{JoinPath(folder, "").size(), limit, leaveOut, {}};
    Scan(walk, folder, true);
    return std::move(walk.scan);
}

} // namespace pbo
