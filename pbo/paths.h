// Paths as the library uses them: the program's path rules and file system questions
// (paths/path_rules.h), the cut to the length an operation stores, and a path's real spelling
// (paths/stored_paths.h), under the library's own names.
#pragma once

#include <string>

#include "paths/path_rules.h"
#include "paths/stored_paths.h"

namespace pbo {

using paths::CreateFolderTree;
using paths::IsExistingFile;
using paths::IsExistingFolder;
using paths::IsLink;
using paths::IsLinkAt;
using paths::IsSeparator;
using paths::JoinPath;
using paths::LastNameStart;

} // namespace pbo
