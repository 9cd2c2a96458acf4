// Walking a folder tree in the file system's own listing order, leaving links out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "win32/kernel.h"

namespace pbo {

struct ScannedFile {
    std::string name;  // relative to the walked folder, levels joined by "\", <= 255 bytes
    uint64_t size = 0; // as the listing reports it
    FILETIME lastWrite{};
    bool nameCut = false; // the name was longer and is cut to its first 255 bytes
};

struct FolderScan {
    std::vector<ScannedFile> files;
    // The header files at the root (IsHeaderFileName), in listing order: never entries, and
    // not counted towards the limit.
    std::vector<std::string> headerFiles;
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

} // namespace pbo
