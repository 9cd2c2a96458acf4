// Header texts between an archive and a folder: reading a folder's header files for the
// packers, writing them for the unpacker, and the hash that closes an archive with a header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "operations.h"
#include "report.h"
#include "win32/kernel.h"

namespace pbo {

// The header texts to write for the source folder: from its header files (the names the
// walk found at its root), with the options' prefix over theirs; nothing when the folder has
// no header files and no prefix is asked for. Shows the box and returns false when a header
// file cannot be read, two names stand for one file, or the texts do not read back from the
// files the unpacker would write for them.
bool ReadFolderHeader(const Report& report, const std::string& source,
                      const std::vector<std::string>& names, const PackOptions& options,
                      std::optional<std::vector<std::string>>& texts);

// Shows the box and returns false when these texts cannot be kept in header files.
bool CheckHeaderKeepable(const Report& report, const std::string& archive,
                         const std::vector<std::string>& texts);

// Writes the header files for these texts into the folder at `folder`, open as `handle`, by
// their names in it (keepable texts only); shows the box and returns false when one cannot be
// written.
bool WriteFolderHeader(const Report& report, const std::string& folder, HANDLE handle,
                       const std::vector<std::string>& texts);

// Appends one zero byte and the SHA-1 of the file's first `size` bytes to the open archive,
// whose position is at its end, `size`.
bool AppendArchiveHash(HANDLE file, int64_t size);

} // namespace pbo
