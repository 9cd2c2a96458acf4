// "pbo unpack": an archive into a folder through the library's export, or, with patterns,
// only the matching entries into the same folder, deleting nothing there (through _RunPbo).
#pragma once

#include <string>
#include <vector>

#include "library.h"

namespace cli {

struct UnpackRequest {
    std::string archive;
    std::string destination; // "" for beside the archive
    std::vector<std::string> patterns;
    bool verbose = false;
    bool force = false; // --force: an output folder that holds files is replaced
};

int UnpackCommand(const UnpackRequest& request, const Library& library);

} // namespace cli
