// "pbo unpack": archives into folders through the library's export, or, with patterns, only
// the matching entries into the same folders, deleting nothing there (through _RunPbo).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "library.h"

namespace cli {

struct UnpackRequest {
    // ARCHIVE... [DEST] [PATTERN...]: the archives are the first operand and each one after
    // it that ends in ".pbo" and has no wildcard. Without -d, the operand after them is DEST
    // unless it reads as a pattern: it has a wildcard, or it names an entry or a folder of
    // entries. Every other operand is a pattern. For "-" (standard input) it is always DEST.
    std::vector<std::string> operands;
    std::optional<std::string> destination; // -d DEST
    bool verbose = false;
    bool force = false; // --force: an output folder that holds files is replaced
};

int UnpackCommand(const UnpackRequest& request, Library& library);

} // namespace cli
