// Where unpacking writes an archive's entries. Header-only, so that a host which loads the
// library at run time finds the folder the unpack export made with nothing of it linked.
#pragma once

#include <string>

#include "paths/path_rules.h"

namespace pbo {

// destination + the archive's last name without its extension; with an empty destination,
// the archive's path without its extension, beside the archive.
inline std::string UnpackFolder(const std::string& archive, const std::string& destination) {
    if (destination.empty()) return paths::WithoutExtension(archive);
    return paths::JoinPath(destination,
                           paths::WithoutExtension(archive.substr(paths::LastNameStart(archive))));
}

} // namespace pbo
