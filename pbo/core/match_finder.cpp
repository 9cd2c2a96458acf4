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

// The three bytes b[0..2] as one value, for a quick necessary test.
inline uint32_t Load24(const uint8_t* b) {
    return b[0] | b[1] << 8 | b[2] << 16;
}

// Multiplicative hashes into the chain heads' bits.
inline uint32_t HashOf3(uint32_t three) {
    return (three * 2654435761u) >> (32 - MatchFinder::kHashBits);
}

// The first kLongKey bytes of b; reads 8 bytes when `wide`, else only those.
inline uint32_t HashOfLong(const uint8_t* b, bool wide) {
    constexpr int kBits = 8 * MatchFinder::kLongKey;
    static_assert(kBits < 64);
    uint64_t v = 0;
    if (wide && kLittle) {
        v = Load64(b) & ((uint64_t{1} << kBits) - 1);
    } else {
        for (int i = 0; i < MatchFinder::kLongKey; ++i)
            v |= uint64_t{b[i]} << (8 * i);
    }
    return static_cast<uint32_t>((v * 0x9E3779B97F4A7C15ull) >> (64 - MatchFinder::kHashBits));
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

void MatchFinder::Chain::Insert(uint32_t hash, int32_t q) {
    const int32_t gap = q - head[hash];
    next[RingSlot(q)] = static_cast<uint16_t>(gap <= kMaxDistance ? gap : 0);
    head[hash] = q;
}

MatchFinder::MatchFinder(std::span<const uint8_t> source) : source_(source) {
    short_.head.fill(kNone);
    long_.head.fill(kNone);
    std::memset(head_.data(), ' ', kLeadingSpaces);
    const size_t take = std::min(source.size(), size_t{kHeadEnd + kLookahead});
    std::memcpy(head_.data() + kLeadingSpaces, source.data(), take);
}

void MatchFinder::InsertUpTo(int32_t pos) {
    // Chain every window position before pos. A position too near the file's end for
    // kLongKey bytes cannot match that many, so it stays off the long chain.
    const int64_t size = static_cast<int64_t>(source_.size());
    for (; inserted_ < pos; ++inserted_) {
        const int32_t q = inserted_;
        const uint8_t* const b = BytesFor(q) + q;
        short_.Insert(HashOf3(Load24(b)), q);
        if (q < kHeadEnd)
            long_.Insert(HashOfLong(b, true), q);
        else if (q + kLongKey <= size)
            long_.Insert(HashOfLong(b, q + 8 <= size), q);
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
    // Chains run nearest first, as the plain scan does, so the same rule picks the result:
    // at least as long replaces the best, full length ends the walk.
    const uint16_t* next = short_.next.data();
    for (int32_t p = short_.head[HashOf3(needed)]; p >= first;) {
        const uint8_t* const candidate = bytes + p;
        const int32_t here = p;
        const int32_t gap = next[RingSlot(p)];
        p = gap != 0 ? p - gap : kNone;
        if (Load24(candidate + best - 3) != needed) continue;
        const int32_t m = wide ? std::min(CommonPrefix24(candidate, ahead), n)
                               : CommonPrefix(candidate, ahead, n);
        if (m < best) continue;
        best = m;
        result = {here, m};
        if (m == n) return result;
        needed = Load24(ahead + best - 3);
        if (best >= kLongKey && next != long_.next.data()) {
            // Farther candidates that can still count share kLongKey bytes with this one.
            next = long_.next.data();
            const int32_t longGap = next[RingSlot(here)];
            p = longGap != 0 ? here - longGap : kNone;
        }
    }
    return result;
}

} // namespace pbo
