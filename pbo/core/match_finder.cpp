#include "pbo/core/match_finder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace pbo {

namespace {

// The three bytes b[0..2] as one value, for a quick necessary test.
inline uint32_t Load24(const uint8_t* b) {
    return b[0] | b[1] << 8 | b[2] << 16;
}

// Multiplicative hash of three bytes into the chain heads' 14 bits.
inline uint32_t HashOf3(uint32_t three) {
    return (three * 2654435761u) >> (32 - 14);
}

constexpr uint32_t kRingMask = 4095;

inline uint64_t Load64(const uint8_t* b) {
    uint64_t v;
    std::memcpy(&v, b, 8);
    return v;
}

// Length of the common prefix of a and b, at most 24; reads 24 bytes of each.
inline int32_t CommonPrefix24(const uint8_t* a, const uint8_t* b) {
    for (int32_t i = 0; i < 24; i += 8) {
        const uint64_t x = Load64(a + i) ^ Load64(b + i);
        if (x != 0) {
            if constexpr (std::endian::native == std::endian::little)
                return i + std::countr_zero(x) / 8;
            else
                return i + std::countl_zero(x) / 8;
        }
    }
    return 24;
}

inline int32_t CommonPrefix(const uint8_t* a, const uint8_t* b, int32_t n) {
    int32_t m = 0;
    while (m < n && a[m] == b[m])
        ++m;
    return m;
}

} // namespace

MatchFinder::MatchFinder(std::span<const uint8_t> source) : source_(source) {
    chainHead_.fill(kNone);
    std::memset(head_.data(), ' ', kLeadingSpaces);
    const size_t take = std::min(source.size(), size_t{kHeadEnd + kLookahead});
    std::memcpy(head_.data() + kLeadingSpaces, source.data(), take);
}

void MatchFinder::InsertUpTo(int32_t pos) {
    // Chain every window position before pos; those the last 2 bytes of a file are never
    // asked about, since no search starts there.
    for (; inserted_ < pos; ++inserted_) {
        const uint32_t h = HashOf3(Load24(BytesFor(inserted_) + inserted_));
        const int32_t gap = inserted_ - chainHead_[h];
        chainNext_[static_cast<uint32_t>(inserted_ + kLeadingSpaces) & kRingMask] =
            static_cast<uint16_t>(gap <= kMaxDistance ? gap : 0);
        chainHead_[h] = inserted_;
    }
}

Match MatchFinder::Find(int32_t pos, int32_t n) {
    InsertUpTo(pos);
    const uint8_t* const bytes = BytesFor(pos);
    const uint8_t* const ahead = bytes + pos;
    const int32_t first = std::max(pos - kMaxDistance, -kLeadingSpaces);
    // Word-wide compares may read 24 bytes from the lookahead: only inside the head copy
    // or where the file holds them.
    const bool wide = pos < kHeadEnd || static_cast<size_t>(pos) + 24 <= source_.size();
    Match result;
    int32_t best = kMinMatch;
    // A candidate can only count if it agrees with the lookahead on bytes best-3 .. best-1.
    uint32_t needed = Load24(ahead);
    // Chains run nearest first, as the plain scan does, so the same rule picks the result.
    for (int32_t p = chainHead_[HashOf3(needed)]; p >= first;) {
        const uint8_t* const candidate = bytes + p;
        const int32_t here = p;
        const int32_t gap = chainNext_[static_cast<uint32_t>(p + kLeadingSpaces) & kRingMask];
        p = gap != 0 ? p - gap : kNone;
        if (Load24(candidate + best - 3) != needed) continue;
        const int32_t m = wide ? std::min(CommonPrefix24(candidate, ahead), n)
                               : CommonPrefix(candidate, ahead, n);
        if (m >= best) {
            best = m;
            result = {here, m};
            if (m == n) return result;
            needed = Load24(ahead + best - 3);
        }
    }
    return result;
}

} // namespace pbo
