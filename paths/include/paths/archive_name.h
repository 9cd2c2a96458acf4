// Where a packing writes its archive: the source folder as the packers use it, and the
// archive's path from it and the destination.
#pragma once

#include <optional>
#include <string>

namespace pbo {

// The folder path without its trailing separators; a root ("\", "/", "C:\") keeps its own.
std::string WithoutTrailingSeparators(std::string folder);

// The archive for the source folder (without trailing separators): destination (empty, or
// ending in a separator) + the folder's last name + ".pbo", or with an empty destination the
// folder's path + ".pbo", beside the folder. A folder spelled "." or ".." is named by its
// real path, so that its archive lies beside it and not inside it. Nothing when the folder
// has no name to give: a root.
std::optional<std::string> ArchiveName(const std::string& source, const std::string& destination);

} // namespace pbo
