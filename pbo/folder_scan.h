// Folder trees on disk: deleting one without following links, walking one in the file
// system's own order, and the conversions between file times and archive time stamps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "win32/kernel.h"

namespace pbo {

// Deletes folder with everything in it. Links are removed, never followed; read-only,
// hidden and system files are reset to the archive attribute first. Failures are ignored.
void DeleteFolderTree(const std::string& folder);

struct ScannedFile {
    std::string name;  // relative to the walked folder, levels joined by "\", <= 255 bytes
    uint64_t size = 0; // as the listing reports it
    FILETIME lastWrite{};
};

struct FolderScan {
    std::vector<ScannedFile> files;
    bool tooMany = false; // more than the limit; files then holds the first limit ones
};

// Who a file is, whatever path or link names it: its volume and its index there.
struct FileIdentity {
    DWORD volume = 0;
    uint64_t index = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of an open file; nothing when the system cannot tell it.
std::optional<FileIdentity> IdentityOf(HANDLE file);

// A file a walk passes over: its name in its folder and its identity.
struct LeftOutFile {
    std::string name;
    FileIdentity identity;
};

// Lists every file below folder (given without a trailing separator, or a root): depth
// first, each folder's entries in listing order, a subfolder's files where the subfolder is
// listed. Links are left out: links to folders are not descended into, links to files not
// read through. A listed empty file named like leaveOut that is that very file is left out
// too: the archive being written, which is still empty while the walk runs.
FolderScan ScanFolder(const std::string& folder, std::size_t limit,
                      const LeftOutFile* leaveOut = nullptr);

// The standard bias of the local time zone in minutes (UTC = local time + bias).
LONG StandardBias();

// A file's last-write time (UTC) to an archive time stamp: the local calendar time as
// seconds since 1970 plus the standard bias; parts of a second are dropped.
int32_t FileTimeToPboTime(const FILETIME& time, LONG bias);

// An archive time stamp to a file time (UTC) through the local DOS date-time, so with
// two-second steps; nothing when the local year lies outside 1980 to 2107.
std::optional<FILETIME> PboTimeToFileTime(int32_t timeStamp, LONG bias);

// Path helpers: "\" and "/" both separate folders.
bool IsSeparator(char c);
std::string JoinPath(const std::string& folder, const std::string& name);
std::string CutPath(std::string path); // first kMaxPathLength characters
// Where the last name of a path begins: after its last "\\", "/" or ":".
std::size_t LastNameStart(const std::string& path);

// File system queries through the system layer.
bool IsExistingFile(const std::string& path);
bool IsExistingFolder(const std::string& path);

// The path of an existing file or folder with its links resolved, spelled with "/"; empty
// when it cannot be opened.
std::string ResolvedPath(const std::string& path);

} // namespace pbo
