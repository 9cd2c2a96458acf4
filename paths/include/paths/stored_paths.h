// Paths as the library's operations store them: cut to one length, and a path's real
// spelling. The library, its tool and the installer agree on both.
#pragma once

#include <cstddef>
#include <string>

namespace pbo {

// The texts paths are cut to wherever an operation stores them.
constexpr std::size_t kMaxPathLength = 255;

// The path's first kMaxPathLength characters.
inline std::string CutPath(std::string path) {
    if (path.size() > kMaxPathLength) path.resize(kMaxPathLength);
    return path;
}

// The path of an existing file or folder with its links resolved, spelled with "/"; empty
// when it cannot be opened.
std::string ResolvedPath(const std::string& path);

} // namespace pbo
