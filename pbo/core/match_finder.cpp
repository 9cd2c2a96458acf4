#include "pbo/core/match_finder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pbo {

namespace {

inline uint64_t Load64(const uint8_t* b) {
    uint64_t v;
    std::memcpy(&v, b, 8);
    return v;
}

// The three bytes b[0..2] as one value.
inline uint32_t Load24(const uint8_t* b) {
    return b[0] | b[1] << 8 | b[2] << 16;
}

inline int32_t CommonPrefix(const uint8_t* a, const uint8_t* b, int32_t n) {
    int32_t m = 0;
    while (m < n && a[m] == b[m])
        ++m;
    return m;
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
            if (x != 0)
                return i + (std::endian::native == std::endian::little ? std::countr_zero(x)
                                                                       : std::countl_zero(x)) /
                               8;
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
        for (int32_t p = chainHead_[Hash(Three(ahead))]; p >= first;) {
            // The prefix is at most 24 and n at most 18: reaching n is a full match.
            const int32_t m = lookahead.Prefix(bytes + p);
            if (m >= n) return {p, n};
            // Kept without a branch: whether a candidate wins is as good as random.
            const bool wins = m >= best;
            best = wins ? m : best;
            bestAt = wins ? p : bestAt;
            p = chainPrev_[Slot(p)];
        }
        return bestAt != kNone ? Match{bestAt, best} : result;
    } else {
        int32_t best = kMinMatch;
        const uint32_t needed = Load24(ahead);
        for (int32_t p = chainHead_[Hash(needed)]; p >= first; p = chainPrev_[Slot(p)]) {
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

template Match MatchFinder::Walk<true>(int32_t, int32_t) const;
template Match MatchFinder::Walk<false>(int32_t, int32_t) const;

} // namespace pbo
