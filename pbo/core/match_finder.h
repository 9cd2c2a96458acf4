#pragma once
// The encoder's fast search: the same choices as FindMatch, found through hash chains.

#include "pbo/core/encoder.h"

#include <array>
#include <cstdint>
#include <span>

namespace pbo {

// Two hash chains over the window, both nearest first: positions sharing their first 3
// bytes, and positions sharing their first kLongKey bytes. A search walks the 3-byte chain;
// once its best match reaches kLongKey bytes, every candidate that could still count shares
// those bytes with it, so the walk goes on along the long chain from there, skipping the
// many candidates that agree on 3 bytes only.
class MatchFinder {
  public:
    explicit MatchFinder(std::span<const uint8_t> source);
    // The match FindMatch(source, pos, n) returns. Calls come with pos increasing.
    Match Find(int32_t pos, int32_t n);

    static constexpr int32_t kLongKey = 6;
    static constexpr int kHashBits = 14;

  private:
    static constexpr int32_t kRing = 4096; // more than the window's 4095 candidates
    static constexpr int32_t kNone = INT32_MIN / 2;
    // Below this position every byte a search touches lies in the copy of the file's start.
    static constexpr int32_t kHeadEnd = kMaxDistance + kLookahead;
    static constexpr size_t kSlack = 32; // lets word-wide loads run past a file's end

    struct Chain {
        std::array<int32_t, 1 << kHashBits> head; // nearest position of each hash
        // Distance back to the previous position of the same hash, 0 when out of reach.
        std::array<uint16_t, kRing> next;
        void Insert(uint32_t hash, int32_t q);
    };

    const uint8_t* BytesFor(int32_t pos) const { return pos < kHeadEnd ? start_ : source_.data(); }
    void InsertUpTo(int32_t pos);

    std::span<const uint8_t> source_;
    // 18 spaces, then the file's first bytes: B(q) for q < 0 and the comparisons running
    // from there into the file need no test.
    std::array<uint8_t, kLeadingSpaces + kHeadEnd + kLookahead + kSlack> head_{};
    const uint8_t* start_ = head_.data() + kLeadingSpaces; // start_[q] is B(q)
    int32_t inserted_ = -kLeadingSpaces;                   // positions below this are chained
    Chain short_;
    Chain long_;
};

} // namespace pbo
