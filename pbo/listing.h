// A folder's listing through the system layer, closed on every path: what the tree's
// deletion and its walk go through.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "paths.h"
#include "platform/listing_order.h"

namespace pbo {

// "." and "..", which every listing holds and no walk enters.
inline bool IsDots(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// In the system's listing order, or with `nameOrder` in platform::ListsBefore's, read whole
// first: the same on every file system.
struct Listing {
    WIN32_FIND_DATAA data{}; // before handle: FindFirstFileA fills it
    HANDLE handle;

    explicit Listing(const std::string& folder, bool nameOrder = false)
        : handle(FindFirstFileA(JoinPath(folder, "*.*").c_str(), &data)) {
        if (nameOrder && Open()) ReadInNameOrder();
    }
    ~Listing() {
        if (handle != INVALID_HANDLE_VALUE) FindClose(handle);
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    bool Open() const { return handle != INVALID_HANDLE_VALUE; }
    bool Next() {
        if (!sorted_) return FindNextFileA(handle, &data) != FALSE;
        if (++next_ >= sorted_->size()) return false;
        data = (*sorted_)[next_];
        return true;
    }

  private:
    void ReadInNameOrder() {
        sorted_.emplace();
        do
            sorted_->push_back(data);
        while (FindNextFileA(handle, &data) != FALSE);
        std::sort(sorted_->begin(), sorted_->end(),
                  [](const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
                      return platform::ListsBefore(a.cFileName, b.cFileName);
                  });
        data = sorted_->front();
    }

    std::optional<std::vector<WIN32_FIND_DATAA>> sorted_;
    std::size_t next_ = 0;
};

} // namespace pbo
