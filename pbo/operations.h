// The three operations behind the work exports. Each shows its own failures through the
// report and returns false after any of them.
#pragma once

#include <string>

#include "pbo/report.h"

namespace pbo {

// Unpacks the archive into destination + its name without extension (or beside the
// archive when destination is empty).
bool UnpackArchive(const Report& report, const std::string& archive,
                   const std::string& destination);

enum class PackKind { stored, compressed };

// Packs the folder into destination + its last name + ".pbo" (or beside the folder).
bool PackFolder(const Report& report, const std::string& source, const std::string& destination,
                PackKind kind);

// The texts paths are cut to wherever an operation stores them.
constexpr std::size_t kMaxPathLength = 255;

} // namespace pbo
