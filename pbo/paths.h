// Paths as the library uses them: the program's path rules and file system questions
// (platform/paths.h), the cut to the length an operation stores, and a path's real spelling.
#pragma once

#include <string>

#include "pbo/operations.h"
#include "platform/paths.h"

namespace pbo {

using platform::CreateFolderTree;
using platform::IsExistingFile;
using platform::IsExistingFolder;
using platform::IsLink;
using platform::IsLinkAt;
using platform::IsSeparator;
using platform::JoinPath;
using platform::LastNameStart;

// The path's first kMaxPathLength characters.
inline std::string CutPath(std::string path) {
    if (path.size() > kMaxPathLength) path.resize(kMaxPathLength);
    return path;
}

// The path of an existing file or folder with its links resolved, spelled with "/"; empty
// when it cannot be opened.
std::string ResolvedPath(const std::string& path);

} // namespace pbo
