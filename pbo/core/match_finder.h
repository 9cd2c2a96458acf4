#pragma once
// The encoder's fast search: the same choices as FindMatch, found through a hash chain.

#include "pbo/core/encoder.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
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

// Compares a candidate with the lookahead without a branch, since where the bytes first
// differ is as good as random.
struct Lookahead {
#if defined(__SSE2__)
    __m128i from0, from2; // the lookahead's bytes 0-15 and 2-17
    explicit Lookahead(const uint8_t* b)
        : from0(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b))),
          from2(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 2))) {}
    // Length of the common prefix with the lookahead, at most 18, the longest lookahead:
    // two overlapping 16-byte compares give one bit for each of bytes 0-17. Reads 18 bytes.
    int32_t Prefix(const uint8_t* candidate) const {
        const unsigned same0 = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(candidate)), from0)));
        const unsigned same2 = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(candidate + 2)), from2)));
        return __builtin_ctz(~(same0 | same2 << 2)); // bits 18 and up of the or are clear
    }
#else
    const uint8_t* bytes;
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
// The finder works on the file with the 18 spaces in front and slack behind, its own copy or
// the caller's buffer laid out so, and every comparison is a word-wide load with no test for
// either end. Positions
// are chained in runs of kChunk, ahead of the searches, once per group of items: a loop of
// fixed length, and one test per group instead of one per search. A search at pos starts
// from pos's own links, which hold only positions before pos. A lookahead that opens with a
// run of one byte first tries the chain of the 3 bytes where the run ends, far shorter than
// the chain of the run's own bytes (FindAfterRun).
class MatchFinder {
  public:
    explicit MatchFinder(std::span<const uint8_t> source);
    // Searches the source where it lies: kSourceLead spaces before it and kSourceSlack
    // readable bytes after it (a PaddedSource).
    enum InPlace { inPlace };
    MatchFinder(std::span<const uint8_t> source, InPlace);

    // Called before each group of up to 8 searches whose first is at pos: chains every
    // position those searches can reach.
    void BeginGroup(int32_t pos) {
        if (chained_ <= pos + kGroupReach) [[unlikely]]
            ChainNext();
    }
    // The match FindMatch(source, pos, n) returns. Calls come with pos increasing, each
    // inside a group begun at most 7 lookaheads before it.
    // Inline, with the walk, so the encoder's loop holds them; the chaining is out of line.
    [[gnu::always_inline]] Match Find(int32_t pos, int32_t n);

  private:
    // 64 KB of heads. On real text a walk meets about 0.7 members of other 3 bytes with 12
    // bits and under 0.2 with 14, which saves a few per cent of the time.
    static constexpr int kHashBits = 14;
    static constexpr int32_t kChunk = 256;
    // A group's searches start before pos + 8 * 18, and FindAfterRun looks up to 16 past
    // its search: every link they read is chained once chained_ is past this.
    static constexpr int32_t kGroupReach = 8 * kLookahead + kLookahead;
    // Holds the window's 4095 positions and the up to kGroupReach + kChunk chained ahead
    // of a search, so no slot is reused while a search may still reach its position.
    static constexpr int32_t kRing = 8192;
    static_assert(kMaxDistance + kGroupReach + kChunk < kRing);
    static constexpr int32_t kNone = INT32_MIN / 2;
    static constexpr size_t kSlack = kSourceSlack; // lets word-wide loads run past the end
    static_assert(kSourceLead == kLeadingSpaces);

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
    void ChainNext(); // chains the next kChunk positions, or those up to the last search
    Match FindAfterRun(int32_t pos, int32_t n);

    int32_t lastSearch_; // the last position with 3 bytes left: no search starts after it
    // 18 spaces, the file, then kSlack bytes: bytes_[q] is B(q) for every q a search reads;
    // a copy of the file laid out so, or the caller's own bytes.
    std::unique_ptr<uint8_t[]> copy_;
    const uint8_t* bytes_;
    int32_t chained_ = -kLeadingSpaces; // positions below this are chained
    int32_t chainHead_[1 << kHashBits]; // newest position of each hash
    // For each position, in the slot of position mod kRing: the previous position of the
    // same hash and the one before that. A walk follows two chains side by side, the
    // members at even and at odd steps, so each step waits for one load, not two. A link
    // below the window's start ends the walk.
    struct Links {
        int32_t prev;
        int32_t prev2;
    };
    Links links_[kRing];
};

inline Match MatchFinder::Find(int32_t pos, int32_t n) {
    const uint8_t* const bytes = bytes_;
    const uint8_t* const ahead = bytes + pos;
    const uint32_t word = Load32(ahead);
    if (((word ^ word >> 8) & 0xFFFF) == 0) [[unlikely]] { // the first 3 bytes are one byte
        const Match match = FindAfterRun(pos, n);
        if (match) return match;
    }
    const int32_t first = std::max(pos - kMaxDistance, -kLeadingSpaces);
    // Nearest first, as the plain scan: at least as long replaces the best (so the farthest
    // of equals wins), and full length ends the walk (so the nearest of those wins).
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
            // n is at most 18: a prefix that reaches it is a full match.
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
    // Masks rather than a choice, which the compiler would make a branch.
    const int32_t found = -static_cast<int32_t>(bestAt != kNone);
    return {bestAt & found, best & found};
}

} // namespace pbo
