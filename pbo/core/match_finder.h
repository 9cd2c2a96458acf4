#pragma once
// The encoder's fast search: the same choices as FindMatch, found through hash chains.

#include "pbo/core/encoder.h"

#include <array>
#include <cstdint>
#include <span>

namespace pbo {

class MatchFinder {
  public:
    explicit MatchFinder(std::span<const uint8_t> source);
    // The match FindMatch(source, pos, n) returns. Calls come with pos increasing.
    Match Find(int32_t pos, int32_t n);

  private:
    static constexpr int kHashBits = 14;   // as HashOf3 gives
    static constexpr int32_t kRing = 4096; // more than the window's 4095 candidates
    static constexpr int32_t kNone = INT32_MIN / 2;
    // Below this position every byte a search touches lies in the copy of the file's start.
    static constexpr int32_t kHeadEnd = kMaxDistance + kLookahead;
    static constexpr size_t kSlack = 32; // lets word-wide compares run past a file's end

    const uint8_t* BytesFor(int32_t pos) const { return pos < kHeadEnd ? start_ : source_.data(); }
    void InsertUpTo(int32_t pos);

    std::span<const uint8_t> source_;
    // 18 spaces, then the file's first bytes: B(q) for q < 0 and the comparisons running
    // from there into the file need no test.
    std::array<uint8_t, kLeadingSpaces + kHeadEnd + kLookahead + kSlack> head_{};
    const uint8_t* start_ = head_.data() + kLeadingSpaces; // start_[q] is B(q)
    int32_t inserted_ = -kLeadingSpaces;                   // positions below this are chained
    std::array<int32_t, 1 << kHashBits> chainHead_;
    // Distance back to the previous position of the same hash, 0 when that lies out of reach.
    std::array<uint16_t, kRing> chainNext_{};
};

} // namespace pbo
