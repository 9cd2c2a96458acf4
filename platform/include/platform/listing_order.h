// The order in which the layer lists a folder, as the platform's file system does: names
// compared byte by byte with a-z taken as A-Z, and names equal that way in plain byte order.
// So "A" < "a" < "B.txt" < "_x" ("_" lies above the capitals), whatever order the Linux file
// system keeps its entries in.
#pragma once

#include <string_view>

namespace platform {

inline unsigned char ListingFold(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

// True when a lists before b.
inline bool ListsBefore(std::string_view a, std::string_view b) {
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        const unsigned char x = ListingFold(a[i]), y = ListingFold(b[i]);
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b; // std::string_view compares as unsigned bytes
}

} // namespace platform
