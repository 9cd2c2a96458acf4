// Paths as the library uses them: the program's path rules and file system questions
// (paths/path_rules.h), the cut to the length an operation stores, and a path's real spelling
// (paths/stored_paths.h), under the library's own names.
#pragma once

#include <string>

#include "paths/path_rules.h"
#include "paths/stored_paths.h"

namespace pbo {

using platform::CreateFolderTree;
using platform::IsExistingFile;
using platform::IsExistingFolder;
using platform::IsLink;
using platform::IsLinkAt;
using platform::IsSeparator;
using platform::JoinPath;
using platform::LastNameStart;

} // namespace pbo
