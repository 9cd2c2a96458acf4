// Deleting a folder tree without following links.
#pragma once

#include <string>

namespace pbo {

// Deletes folder with everything in it. Links are removed, never followed, also when one is
// swapped in while the deletion runs: each level is entered through the open folder above it.
// Read-only, hidden and system files go like any other. Failures are ignored.
void DeleteFolderTree(const std::string& folder);

} // namespace pbo
