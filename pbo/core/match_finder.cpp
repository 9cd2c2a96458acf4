#include "pbo/core/match_finder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace pbo {

namespace {

constexpr uint32_t kRingMask = 4095;
constexpr bool kLittle = std::endian::native == std::endian::little;

inline uint64_t Load64(const uint8_t* b) {
    uint64_t v;
    std::memcpy(&v, b, 8);
    return v;
}

// The three bytes b[0..2] as one value.
inline uint32_t Load24(const uint8_t* b) {
    return b[0] | b[1] << 8 | b[2] << 16;
}

// The same, reading 4 bytes: only where a fourth byte is there to read.
inline uint32_t Load24Wide(const uint8_t* b) {
    if constexpr (!kLittle) return Load24(b);
    uint32_t v;
    std::memcpy(&v, b, 4);
    return v & 0xFFFFFF;
}

// Multiplicative hash into the chain heads' bits.
inline uint32_t HashOf3(uint32_t three) {
    return (three * 2654435761u) >> (32 - MatchFinder::kHashBits);
}

// Length of the common prefix of a and b, at most 24; reads 24 bytes of each.
inline int32_t CommonPrefix24(const uint8_t* a, const uint8_t* b) {
    for (int32_t i = 0; i < 24; i += 8) {
        const uint64_t x = Load64(a + i) ^ Load64(b + i);
        if (x != 0) return i + (kLittle ? std::countr_zero(x) : std::countl_zero(x)) / 8;
    }
    return 24;
}

inline int32_t CommonPrefix(const uint8_t* a, const uint8_t* b, int32_t n) {
    int32_t m = 0;
    while (m < n && a[m] == b[m])
        ++m;
    return m;
}

inline uint32_t RingSlot(int32_t q) {
    return static_cast<uint32_t>(q + kLeadingSpaces) & kRingMask;
}

} // namespace

MatchFinder::MatchFinder(std::span<const uint8_t> source) : source_(source) {
    chainHead_.fill(kNone);
    std::memset(head_.data(), ' ', kLeadingSpaces);
    const size_t take = std::min(source.size(), size_t{kHeadEnd + kLookahead});
    std::memcpy(head_.data() + kLeadingSpaces, source.data(), take);
}

void MatchFinder::InsertUpTo(int32_t pos) {
    // Chain every window position before pos. Searches start only where 3 bytes are left,
    // so every position chained has a fourth byte after its 3 (or lies in the head copy).
    for (; inserted_ < pos; ++inserted_) {
        const int32_t q = inserted_;
        const uint32_t h = HashOf3(Load24Wide(BytesFor(q) + q));
        chainNext_[RingSlot(q)] = static_cast<uint16_t>(std::min(q - chainHead_[h], 0xFFFF));
        chainHead_[h] = q;
    }
}

template <bool kWide> Match MatchFinder::Walk(int32_t pos, int32_t n) const {
    const uint8_t* const bytes = BytesFor(pos);
    const uint8_t* const ahead = bytes + pos;
    const int32_t first = std::max(pos - kMaxDistance, -kLeadingSpaces);
    auto three = [](const uint8_t* b) { return kWide ? Load24Wide(b) : Load24(b); };
    Match result;
    int32_t best = kMinMatch;
    // A candidate can only count if it agrees with the lookahead on bytes best-3 .. best-1.
    uint32_t needed = three(ahead);
    // Nearest first, as the plain scan: at least as long replaces the best (so the farthest
    // of equals wins), and full length ends the walk (so the nearest of those wins).
    for (int32_t p = chainHead_[HashOf3(needed)]; p >= first;) {
        const uint8_t* const candidate = bytes + p;
        const int32_t here = p;
        p -= chainNext_[RingSlot(p)];
        if (three(candidate + best - 3) != needed) continue;
        const int32_t m = kWide ? std::min(CommonPrefix24(candidate, ahead), n)
                                : CommonPrefix(candidate, ahead, n);
        if (m < best) continue;
        best = m;
        result = {here, m};
        if (m == n) return result;
        needed = three(ahead + best - 3);
    }
    return result;
}

Match MatchFinder::Find(int32_t pos, int32_t n) {
    InsertUpTo(pos);
    // Word-wide compares read up to 24 bytes from the lookahead: only inside the head copy
    // or where the file holds them.
    if (pos < kHeadEnd || static_cast<size_t>(pos) + 24 <= source_.size())
        return Walk<true>(pos, n);
    return Walk<false>(pos, n);
}

} // namespace pbo
