// Folders on the system side of the tool: making them, and the parts of their paths.
#pragma once

#include <string>

namespace cli {

// Creates the folder with every missing parent; false after saying why it could not.
bool MakeFolders(const std::string& folder);

bool IsFolder(const std::string& path);
bool IsFile(const std::string& path);

// The path without trailing "/" (the root stays "/").
std::string WithoutTrailingSlash(std::string path);

// The last name of a path ("" for "/").
std::string LastName(const std::string& path);

// The name under the folder, joined by "/" unless the folder ends in a separator; the name
// alone for no folder.
std::string JoinPath(const std::string& folder, const std::string& name);

// The folder part of a path, "" when it has none.
std::string FolderPart(const std::string& path);

// True when the path's last name ends in ".pbo", in any case, after a name of its own.
bool HasArchiveExtension(const std::string& path);

} // namespace cli
