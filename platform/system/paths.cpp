// Path spelling at the boundary to the system.
#include "internal.h"

#include <algorithm>

namespace sys {

// Respells backslash paths with slashes and extracts a path's last component; extraction splits at
// "/" only, so a path must be respelled first.
std::string NativePath(const char* path) {
    std::string native = path ? path : "";
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

std::string BaseName(const std::string& path) {
    std::string trimmed = path;
    // Without this, a trailing slash would yield an empty name: "a/b//" becomes "a/b", then "b".
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const auto slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

} // namespace sys
