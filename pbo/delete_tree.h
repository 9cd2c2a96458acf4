// Deleting a folder tree without following links.
#pragma once

#include <string>

namespace pbo {

// Deletes folder with everything in it. Links are removed, never followed; read-only,
// hidden and system files are reset to the archive attribute first. Failures are ignored.
void DeleteFolderTree(const std::string& folder);

} // namespace pbo
