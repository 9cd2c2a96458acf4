// A folder's listing through the system layer, closed on every path: what the tree's
// deletion and its walk go through.
#pragma once

#include <string>

#include "pbo/paths.h"

namespace pbo {

// "." and "..", which every listing holds and no walk enters.
inline bool IsDots(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

struct Listing {
    WIN32_FIND_DATAA data{}; // before handle: FindFirstFileA fills it
    HANDLE handle;

    explicit Listing(const std::string& folder)
        : handle(FindFirstFileA(JoinPath(folder, "*.*").c_str(), &data)) {}
    ~Listing() {
        if (handle != INVALID_HANDLE_VALUE) FindClose(handle);
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    bool Open() const { return handle != INVALID_HANDLE_VALUE; }
    bool Next() { return FindNextFileA(handle, &data) != FALSE; }
};

} // namespace pbo
