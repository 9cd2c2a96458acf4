#include "pbo/core/match_finder.h"

#include <algorithm>
#include <cstring>

namespace pbo {

namespace {

inline uint32_t HashOf3(const uint8_t* b) {
    const uint32_t v = b[0] | b[1] << 8 | b[2] << 16;
    return (v * 2654435761u) >> (32 - 14);
}

} // namespace

MatchFinder::MatchFinder(std::span<const uint8_t> source) : source_(source) {
    chainHead_.fill(kNone);
    std::memset(head_.data(), ' ', kLeadingSpaces);
    const size_t take = std::min(source.size(), head_.size() - kLeadingSpaces);
    std::memcpy(head_.data() + kLeadingSpaces, source.data(), take);
    headSize_ = static_cast<int32_t>(kLeadingSpaces + take);
}

const uint8_t* MatchFinder::Byte(int32_t q) const {
    if (q < kMaxDistance) return head_.data() + kLeadingSpaces + q;
    return source_.data() + q;
}

void MatchFinder::InsertUpTo(int32_t pos) {
    // Only candidates with 3 bytes before the file's end can be part of a match of 3.
    const int32_t size = static_cast<int32_t>(source_.size());
    for (; inserted_ < pos; ++inserted_) {
        if (inserted_ + 3 > size) continue;
        const uint32_t h = HashOf3(Byte(inserted_));
        chainNext_[static_cast<uint32_t>(inserted_ + kLeadingSpaces) % kRing] = chainHead_[h];
        chainHead_[h] = inserted_;
    }
}

Match MatchFinder::Find(int32_t pos, int32_t n) {
    InsertUpTo(pos);
    const int32_t first = std::max(pos - kMaxDistance, -kLeadingSpaces);
    const uint8_t* ahead = Byte(pos);
    Match result;
    int32_t best = kMinMatch;
    for (int32_t p = chainHead_[HashOf3(ahead)]; p >= first;
         p = chainNext_[static_cast<uint32_t>(p + kLeadingSpaces) % kRing]) {
        const uint8_t* candidate = Byte(p);
        if (candidate[best - 1] != ahead[best - 1] || candidate[0] != ahead[0]) continue;
        int32_t m = 0;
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
