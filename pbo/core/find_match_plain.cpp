#include "pbo/core/encoder.h"

#include <algorithm>
#include <cstring>

namespace pbo {

// The reference search, step by step: copy B(W) ... B(pos + n - 1) into a local window,
// then try every candidate from pos - 1 down to W. A candidate at least as long as the best
// so far replaces it, so among equal lengths the farthest wins; a full-lookahead match ends
// the scan, so among those the nearest wins.
Match FindMatch(std::span<const uint8_t> source, int32_t pos, int32_t n) {
    uint8_t window[kMaxDistance + kLookahead];
    const int32_t first = std::max(pos - kMaxDistance, -kLeadingSpaces);
    const int32_t end = pos + n;
    int32_t w = 0;
    for (int32_t q = first; q < std::min(0, end); ++q)
        window[w++] = ' ';
    const int32_t from = std::max(first, 0);
    std::memcpy(window + w, source.data() + from, static_cast<size_t>(end - from));

    const uint8_t* const ahead = window + (pos - first); // the lookahead S[pos] ...
    Match result;
    int32_t best = kMinMatch;
    for (int32_t p = pos - 1; p >= first; --p) {
        const uint8_t* candidate = window + (p - first);
        if (candidate[0] != ahead[0]) continue;
        int32_t m = 1;
        while (m < n && candidate[m] == ahead[m])
            ++m;
        if (m >= best) {
            best = m;
            result = {p, m};
            if (m == n) return result;
        }
    }
    return result;
}

} // namespace pbo
