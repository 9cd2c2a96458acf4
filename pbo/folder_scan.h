// Walking a folder tree in the file system's own listing order, leaving links out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pack_selection.h"
#include "paths.h"

namespace pbo {

using paths::FileIdentity;
using paths::IdentityOf;

struct ScannedFile {
    std::string name;  // relative to the walked folder, levels joined by "\", <= 255 bytes
    uint64_t size = 0; // as the listing reports it
    FILETIME lastWrite{};
    FileIdentity identity; // of the file the walk opened in its folder
    bool nameCut = false;  // the name was longer and is cut to its first 255 bytes
};

struct FolderScan {
    std::vector<ScannedFile> files;
    // The header files at the root (IsHeaderFileName), in listing order: never entries, and
    // not counted towards the limit.
    std::vector<std::string> headerFiles;
    bool tooMany = false; // more than the limit; files then holds the first limit ones
    // A listed file or folder that was gone, or another kind of entry (a link), when the walk
    // opened it: its path. The walk stops there.
    std::optional<std::string> changed;
    // A listed file or folder that could not be opened to be told apart: its path. The walk
    // stops there too, as nothing of it can be read safely.
    std::optional<std::string> unreadable;
};

// A file a walk passes over: its name in its folder and its identity.
struct LeftOutFile {
    std::string name;
    FileIdentity identity;
};

// Lists every file below folder (given without a trailing separator, or a root): depth
// first, each folder's entries in listing order, a subfolder's files where the subfolder is
// listed. Links are left out: links to folders are not descended into, links to files not
// read through. Each entry is opened in the open folder it was listed in, never through a
// link, and each file's identity kept, so that what the walk lists lies in the tree however
// its paths change meanwhile. A listed empty file named like leaveOut that is that very file is
// left out too: the archive being written, which is still empty while the walk runs.
// Without `identify` nothing is opened: the listing alone, for a count of what a walk would
// find (no identities, no `changed`).
// With `nameOrder` each folder's entries are taken in platform::ListsBefore's order in place
// of the listing's, so that the walk is the same on every file system.
// A selection leaves out what its patterns match (never the header files), without opening
// it; with followLinks a link is opened through to what it points at, in the open folder it
// was listed in, and a folder already on the walk's path is not entered again. With `tell`,
// its leftOut is told each thing the walk leaves out, links and folders that cannot be listed
// included.
FolderScan ScanFolder(const std::string& folder, std::size_t limit,
                      const LeftOutFile* leaveOut = nullptr, bool identify = true,
                      bool nameOrder = false, const PackSelection* selection = nullptr,
                      bool tell = false);

} // namespace pbo
