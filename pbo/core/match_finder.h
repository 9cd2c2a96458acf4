#pragma once
// The encoder's fast search: same choices as FindMatch, found through hash chains.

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
    static constexpr int kHashBits = 14;
    static constexpr int32_t kRing = 4096;
    static constexpr int32_t kNone = INT32_MIN / 2;

    const uint8_t* Byte(int32_t q) const; // B(q), q from -18 on
    void InsertUpTo(int32_t pos);

    std::span<const uint8_t> source_;
    // The first bytes with the 18 leading spaces in front, so that B(q) for q < 0 and the
    // comparisons running from there into the file need no test.
    std::array<uint8_t, kLeadingSpaces + kMaxDistance + 2 * kLookahead + 8> head_{};
    int32_t headSize_ = 0;
    int32_t inserted_ = -kLeadingSpaces; // positions below this are in the chains
    std::array<int32_t, 1 << kHashBits> chainHead_;
    std::array<int32_t, kRing> chainNext_;
};

} // namespace pbo
