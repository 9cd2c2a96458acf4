#pragma once
// The encoder's fast search: the same choices as FindMatch, found through a hash chain.

#include "pbo/core/encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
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
    // Inline, with the chaining, so the encoder's loop holds them; the walk is out of line.
    Match Find(int32_t pos, int32_t n);

    static constexpr int kHashBits = 12; // 16 KB of heads: stays in the first-level cache

  private:
    static constexpr int32_t kRing = 4096; // more than the window's 4095 candidates
    static constexpr int32_t kNone = INT32_MIN / 2;
    // Below this position every byte a search touches lies in the copy of the file's start.
    static constexpr int32_t kHeadEnd = kMaxDistance + kLookahead;
    static constexpr size_t kSlack = 32; // lets word-wide loads run past a file's end

    const uint8_t* BytesFor(int32_t pos) const { return pos < kHeadEnd ? start_ : source_.data(); }
    // The three bytes b[0..2] as one value, read as 4: only where a fourth byte is there.
    static uint32_t Three(const uint8_t* b) {
        if constexpr (std::endian::native != std::endian::little)
            return b[0] | b[1] << 8 | b[2] << 16;
        uint32_t v;
        std::memcpy(&v, b, 4);
        return v & 0xFFFFFF;
    }
    // Multiplicative hash into the chain heads' bits.
    static uint32_t Hash(uint32_t three) { return (three * 2654435761u) >> (32 - kHashBits); }
    static uint32_t Slot(int32_t q) { return static_cast<uint32_t>(q) & (kRing - 1); }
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

inline void MatchFinder::InsertUpTo(int32_t pos) {
    // Chain every window position before pos. Searches start only where 3 bytes are left,
    // so every position chained has a fourth byte after its 3 (or lies in the head copy).
    auto insert = [this](const uint8_t* bytes, int32_t from, int32_t to) {
        for (int32_t q = from; q < to; ++q) {
            const uint32_t h = Hash(Three(bytes + q));
            chainPrev_[Slot(q)] = chainHead_[h];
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

inline Match MatchFinder::Find(int32_t pos, int32_t n) {
    InsertUpTo(pos);
    // Word-wide compares read up to 24 bytes from the lookahead: only inside the head copy
    // or where the file holds them.
    if (pos < kHeadEnd || static_cast<size_t>(pos) + 24 <= source_.size())
        return Walk<true>(pos, n);
    return Walk<false>(pos, n);
}

} // namespace pbo
