#include "pbo/core/match_finder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

inline int32_t CommonPrefix(const uint8_t* a, const uint8_t* b, int32_t n) {
    int32_t m = 0;
    while (m < n && a[m] == b[m])
        ++m;
    return m;
}

inline uint32_t RingSlot(int32_t q) {
    return static_cast<uint32_t>(q) & kRingMask;
}

// Compares a candidate with the lookahead 16 bytes at a time: with SSE2 one compare and
// one bit scan, so the walk has no branch that depends on where the bytes differ.
struct Lookahead {
    const uint8_t* bytes;
#if defined(__SSE2__)
    __m128i first16;
    explicit Lookahead(const uint8_t* b)
        : bytes(b), first16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b))) {}
    // Length of the common prefix with the lookahead, at most 24; reads 24 bytes.
    int32_t Prefix(const uint8_t* candidate) const {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(candidate));
        const unsigned differ =
            ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(c, first16)));
        if ((differ & 0xFFFF) != 0) return std::countr_zero(differ);
        const uint64_t x = Load64(candidate + 16) ^ Load64(bytes + 16);
        return x != 0 ? 16 + std::countr_zero(x) / 8 : 24;
    }
#else
    explicit Lookahead(const uint8_t* b) : bytes(b) {}
    // Length of the common prefix with the lookahead, at most 24; reads 24 bytes.
    int32_t Prefix(const uint8_t* candidate) const {
        for (int32_t i = 0; i < 24; i += 8) {
            const uint64_t x = Load64(candidate + i) ^ Load64(bytes + i);
            if (x != 0) return i + (kLittle ? std::countr_zero(x) : std::countl_zero(x)) / 8;
        }
        return 24;
    }
#endif
};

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
    auto insert = [this](const uint8_t* bytes, int32_t from, int32_t to) {
        for (int32_t q = from; q < to; ++q) {
            const uint32_t h = HashOf3(Load24Wide(bytes + q));
            chainPrev_[RingSlot(q)] = chainHead_[h];
            chainHead_[h] = q;
        }
    };
    if (inserted_ >= pos) return;
    if (inserted_ < kHeadEnd) {
        const int32_t to = std::min(pos, kHeadEnd);
        insert(start_, inserted_, to);
        inserted_ = to;
    }
    insert(source_.data(), inserted_, pos);
    inserted_ = std::max(inserted_, pos);
}

template <bool kWide> Match MatchFinder::Walk(int32_t pos, int32_t n) const {
    const uint8_t* const bytes = BytesFor(pos);
    const uint8_t* const ahead = bytes + pos;
    const int32_t first = std::max(pos - kMaxDistance, -kLeadingSpaces);
    Match result;
    // Nearest first, as the plain scan: at least as long replaces the best (so the farthest
    // of equals wins), and full length ends the walk (so the nearest of those wins).
    if constexpr (kWide) {
        const Lookahead lookahead(ahead);
        int32_t best = kMinMatch, bestAt = kNone;
        for (int32_t p = chainHead_[HashOf3(Load24Wide(ahead))]; p >= first;) {
            const int32_t m = std::min(lookahead.Prefix(bytes + p), n);
            if (m == n) return {p, m};
            // Kept without a branch: whether a candidate wins is as good as random.
            const bool wins = m >= best;
            best = wins ? m : best;
            bestAt = wins ? p : bestAt;
            p = chainPrev_[RingSlot(p)];
        }
        return bestAt != kNone ? Match{bestAt, best} : result;
    } else {
        int32_t best = kMinMatch;
        const uint32_t needed = Load24(ahead);
        for (int32_t p = chainHead_[HashOf3(needed)]; p >= first; p = chainPrev_[RingSlot(p)]) {
            if (Load24(bytes + p) != needed) continue;
            const int32_t m = CommonPrefix(bytes + p, ahead, n);
            if (m < best) continue;
            best = m;
            result = {p, m};
            if (m == n) return result;
        }
        return result;
    }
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
