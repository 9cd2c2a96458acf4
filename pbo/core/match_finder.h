#pragma once
// The encoder's fast search: the same choices as FindMatch, found through a hash chain.

#include "pbo/core/encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pbo {

namespace match_detail {

inline uint64_t Load64(const uint8_t* b) {
    uint64_t v;
    std::memcpy(&v, b, 8);
    return v;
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

} // namespace match_detail

// A hash chain over the window: for each hash of 3 bytes its newest position, and for each
// position the previous one of the same hash. A search walks it nearest first, as the plain
// scan walks the window, and keeps matches by the same rule, so it chooses the same match
// while visiting only positions that share a hash with the lookahead.
//
// Positions are chained in runs of kChunk, ahead of the searches: the chaining then runs as
// a loop of fixed length instead of one whose length follows each match. A search at pos
// starts from pos's own links, which hold only positions before pos. A lookahead that opens
// with a run of one byte first tries the chain of the 3 bytes where the run ends, far
// shorter than the chain of the run's own bytes (FindAfterRun).
class MatchFinder {
  public:
    explicit MatchFinder(std::span<const uint8_t> source);
    // The match FindMatch(source, pos, n) returns. Calls come with pos increasing.
    // Inline, with the walk, so the encoder's loop holds them; the chaining is out of line.
    Match Find(int32_t pos, int32_t n);

    static constexpr int kHashBits = 12; // 16 KB of heads

  private:
    static constexpr int32_t kChunk = 32;
    // Holds the window's 4095 positions and the up to kChunk chained ahead of the search,
    // so no slot is reused while a search may still reach its position.
    static constexpr int32_t kRing = 8192;
    static constexpr int32_t kNone = INT32_MIN / 2;
    // Below this position every byte a search touches lies in the copy of the file's start.
    static constexpr int32_t kHeadEnd = kMaxDistance + kLookahead;
    static constexpr size_t kSlack = 32; // lets word-wide loads run past a file's end

    const uint8_t* BytesFor(int32_t pos) const { return pos < kHeadEnd ? start_ : source_.data(); }
    static uint32_t Load32(const uint8_t* b) {
        if constexpr (std::endian::native != std::endian::little)
            return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
        uint32_t v;
        std::memcpy(&v, b, 4);
        return v;
    }
    // Multiplicative hash of the low 3 bytes of `word` into the chain heads' bits.
    static uint32_t Hash(uint32_t word) { return ((word << 8) * 2654435761u) >> (32 - kHashBits); }
    static uint32_t Slot(int32_t q) { return static_cast<uint32_t>(q) & (kRing - 1); }
    void Chain(int32_t q, uint32_t hash) {
        const int32_t prev = chainHead_[hash];
        // prev's slot is current whenever a walk goes on from prev, since prev then lies in
        // the window; otherwise the value read is never used.
        Links& own = links_[Slot(q)];
        own.prev = prev;
        own.prev2 = links_[Slot(prev)].prev;
        chainHead_[hash] = q;
    }
    void ChainNext(); // chains the next kChunk positions, or those up to the last search
    Match FindAfterRun(int32_t pos, int32_t n);
    template <bool kWide> [[gnu::always_inline]] Match Walk(int32_t pos, int32_t n) const;

    std::span<const uint8_t> source_;
    int32_t lastSearch_; // the last position with 3 bytes left: no search starts after it
    // 18 spaces, then the file's first bytes: B(q) for q < 0 and the comparisons running
    // from there into the file need no test.
    std::array<uint8_t, kLeadingSpaces + kHeadEnd + kLookahead + kSlack> head_{};
    const uint8_t* start_ = head_.data() + kLeadingSpaces; // start_[q] is B(q)
    int32_t chained_ = -kLeadingSpaces;                    // positions below this are chained
    std::array<int32_t, 1 << kHashBits> chainHead_;        // newest position of each hash
    // For each position, in the slot of position mod kRing: the previous position of the
    // same hash and the one before that. A walk follows two chains side by side, the
    // members at even and at odd steps, so each step waits for one load, not two. A link
    // below the window's start ends the walk.
    struct Links {
        int32_t prev;
        int32_t prev2;
    };
    std::array<Links, kRing> links_;
};

inline Match MatchFinder::Find(int32_t pos, int32_t n) {
    while (chained_ <= pos)
        [[unlikely]] ChainNext();
    // Word-wide compares read up to 24 bytes from the lookahead: only inside the head copy
    // or where the file holds them.
    if (pos < kHeadEnd || static_cast<size_t>(pos) + 24 <= source_.size()) {
        const uint8_t* const ahead = BytesFor(pos) + pos;
        if (ahead[0] == ahead[1] && ahead[1] == ahead[2]) [[unlikely]] {
            const Match match = FindAfterRun(pos, n);
            if (match) return match;
        }
        return Walk<true>(pos, n);
    }
    return Walk<false>(pos, n);
}

} // namespace pbo

namespace pbo {

template <bool kWide> inline Match MatchFinder::Walk(int32_t pos, int32_t n) const {
    const uint8_t* const bytes = BytesFor(pos);
    const uint8_t* const ahead = bytes + pos;
    const int32_t first = std::max(pos - kMaxDistance, -kLeadingSpaces);
    Match result;
    // Nearest first, as the plain scan: at least as long replaces the best (so the farthest
    // of equals wins), and full length ends the walk (so the nearest of those wins).
    if constexpr (kWide) {
        const match_detail::Lookahead lookahead(ahead);
        int32_t best = kMinMatch, bestAt = kNone;
        // Kept without a branch: whether a candidate wins is as good as random.
        auto keep = [&](int32_t m, int32_t at) {
            const bool wins = m >= best;
            best = wins ? m : best;
            bestAt = wins ? at : bestAt;
        };
        // p and q are consecutive members, p the nearer; both move on two members a step,
        // and they are taken in the order p, q, so the walk still goes nearest first.
        int32_t p = links_[Slot(pos)].prev;
        if (p >= first) {
            int32_t q = links_[Slot(pos)].prev2;
            for (;;) {
                // The prefix is at most 24 and n at most 18: reaching n is a full match.
                const int32_t mp = lookahead.Prefix(bytes + p);
                if (mp >= n) return {p, n};
                keep(mp, p);
                if (q < first) break;
                const int32_t mq = lookahead.Prefix(bytes + q);
                if (mq >= n) return {q, n};
                keep(mq, q);
                p = links_[Slot(p)].prev2;
                q = links_[Slot(q)].prev2;
                if (p < first) break;
            }
        }
        return bestAt != kNone ? Match{bestAt, best} : result;
    } else {
        int32_t best = kMinMatch;
        for (int32_t p = links_[Slot(pos)].prev; p >= first; p = links_[Slot(p)].prev) {
            int32_t m = 0;
            while (m < n && bytes[p + m] == ahead[m])
                ++m;
            if (m < best) continue;
            best = m;
            result = {p, m};
            if (m == n) return result;
        }
        return result;
    }
}

} // namespace pbo
