#include "paths/archive_name.h"

#include "paths/path_rules.h"
#include "paths/stored_paths.h"

namespace pbo {

using paths::IsSeparator;
using paths::LastNameStart;

std::string WithoutTrailingSeparators(std::string folder) {
    while (folder.size() > 1 && IsSeparator(folder.back()) && folder[folder.size() - 2] != ':')
        folder.pop_back();
    return folder;
}

std::optional<std::string> ArchiveName(const std::string& source, const std::string& destination) {
    std::string folder = source;
    std::string name = folder.substr(LastNameStart(folder));
    if (name.empty() || name == "." || name == "..") {
        folder = ResolvedPath(source);
        name = folder.substr(LastNameStart(folder));
        if (name.empty()) return std::nullopt;
    }
    return destination.empty() ? folder + ".pbo" : destination + name + ".pbo";
}

} // namespace pbo
