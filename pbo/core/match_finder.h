#pragma once
// The encoder's fast search: the same choices as FindMatch, found through a hash chain.

#include "pbo/core/encoder.h"

#include <array>
#include <cstdint>
#include <span>

namespace pbo {

// A hash chain over the window: for each hash of 3 bytes its nearest position, and for each
// position the previous one of the same hash. A search walks it nearest first, as the plain
// scan walks the window, and keeps matches by the same rule, so it chooses the same match
// while visiting only positions that share a hash with the lookahead.
class MatchFinder {
  public:
    explicit MatchFinder(std::span<const uint8_t> source);
    // The match FindMatch(source, pos, n) returns. Calls come with pos increasing.
    Match Find(int32_t pos, int32_t n);

    static constexpr int kHashBits = 12; // 16 KB of heads: stays in the first-level cache

  private:
    static constexpr int32_t kRing = 4096; // more than the window's 4095 candidates
    static constexpr int32_t kNone = INT32_MIN / 2;
    // Below this position every byte a search touches lies in the copy of the file's start.
    static constexpr int32_t kHeadEnd = kMaxDistance + kLookahead;
    static constexpr size_t kSlack = 32; // lets word-wide loads run past a file's end

    const uint8_t* BytesFor(int32_t pos) const { return pos < kHeadEnd ? start_ : source_.data(); }
    void InsertUpTo(int32_t pos);
    template <bool kWide> Match Walk(int32_t pos, int32_t n) const;

    std::span<const uint8_t> source_;
    // 18 spaces, then the file's first bytes: B(q) for q < 0 and the comparisons running
    // from there into the file need no test.
    std::array<uint8_t, kLeadingSpaces + kHeadEnd + kLookahead + kSlack> head_{};
    const uint8_t* start_ = head_.data() + kLeadingSpaces; // start_[q] is B(q)
    int32_t inserted_ = -kLeadingSpaces;                   // positions below this are chained
    std::array<int32_t, 1 << kHashBits> chainHead_;        // nearest position of each hash
    // The previous position of the same hash, in the slot of position mod 4096. A slot is
    // overwritten only once its position has left the window, so every link a walk follows
    // is current; a link below the window's start ends the walk.
    std::array<int32_t, kRing> chainPrev_;
};

} // namespace pbo
