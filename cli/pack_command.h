// "pbo pack": a folder into an archive, through the library's exports, or through its
// packing operation when a prefix is asked for, which the exports do not offer.
#pragma once

#include <optional>
#include <string>

#include "library.h"

namespace cli {

struct PackRequest {
    std::string folder;
    std::string destination;            // "" for beside the folder
    std::optional<std::string> archive; // -o: the archive's own path
    std::optional<std::string> prefix;  // --prefix
    bool compress = false;
    bool verbose = false;
};

int PackCommand(const PackRequest& request, const Library& library);

} // namespace cli
