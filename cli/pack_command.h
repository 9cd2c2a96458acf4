// "pbo pack": a folder into an archive, through the library's fifth export, which offers what
// the work exports do not: a prefix, an archive name, and the replace by rename.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "library.h"

namespace cli {

struct PackRequest {
    std::string folder;
    std::string destination;            // "" for beside the folder
    std::optional<std::string> archive; // -o: the archive's own path; "-" for standard output
    std::optional<std::string> prefix;  // --prefix
    bool compress = false;
    bool verbose = false;
    bool backup = true; // --no-backup: keep no backup of an archive written over
    // --mtime: every entry's time; else SOURCE_DATE_EPOCH: the latest an entry may have.
    std::optional<int32_t> entryTime;
    std::optional<int32_t> latestTime;
    std::vector<std::pair<std::string, std::string>> headers; // --header KEY=VALUE, in order
    std::vector<std::string> excludes;                        // --exclude, in the order given
    bool includeVcs = false;  // --include-vcs: version control and leftovers packed
    bool dereference = false; // --dereference, -h: links followed
};

int PackCommand(const PackRequest& request, const Library& library);

} // namespace cli
