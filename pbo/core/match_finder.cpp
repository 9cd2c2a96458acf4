#include "match_finder.h"

#include <algorithm>
#include <cstring>

namespace pbo {

MatchFinder::MatchFinder(std::span<const uint8_t> source)
    : lastSearch_(static_cast<int32_t>(source.size()) - kMinMatch),
      copy_(new uint8_t[kLeadingSpaces + source.size() + kSlack]),
      bytes_(copy_.get() + kLeadingSpaces) {
    std::memset(copy_.get(), ' ', kLeadingSpaces);
    std::memcpy(copy_.get() + kLeadingSpaces, source.data(), source.size());
    std::memset(copy_.get() + kLeadingSpaces + source.size(), 0, kSlack);
    std::fill(std::begin(chainHead_), std::end(chainHead_), kNone);
    links_[Slot(kNone)] = {kNone, kNone}; // read when a position's predecessor is none
}

MatchFinder::MatchFinder(std::span<const uint8_t> source, InPlace)
    : lastSearch_(static_cast<int32_t>(source.size()) - kMinMatch), bytes_(source.data()) {
    std::fill(std::begin(chainHead_), std::end(chainHead_), kNone);
    links_[Slot(kNone)] = {kNone, kNone};
}

void MatchFinder::ChainNext() {
    const int32_t from = chained_;
    const int32_t to = std::min(from + kChunk, lastSearch_ + 1);
    if (from >= to) { // everything is chained: no group needs to ask again
        chained_ = INT32_MAX;
        return;
    }
    // Through locals, so the addresses stay in registers. The 4-byte load may take a slack
    // byte after the file's last 3; the hash drops it.
    const uint8_t* const bytes = bytes_;
    int32_t* const heads = chainHead_;
    Links* const links = links_;
#pragma GCC unroll 4
    for (int32_t q = from; q < to; ++q) {
        const uint32_t hash = Hash(Load32(bytes + q));
        const int32_t prev = heads[hash];
        // prev's slot is current whenever a walk goes on from prev, since prev then lies in
        // the window; otherwise the value read is never used.
        Links& own = links[Slot(q)];
        own.prev = prev;
        own.prev2 = links[Slot(prev)].prev;
        heads[hash] = q;
    }
    chained_ = to;
}

// A lookahead that opens with a run of one byte b, s long and then a byte x: the chain
// of bbb holds every position inside every run of b in the window, while a match longer
// than s must hold b b x at offset s - 2. So the chain of that trigram, shifted back by
// s - 2, holds every candidate longer than s; when one is there it is the answer.
// No match: none is longer than s, and the whole chain decides.
Match MatchFinder::FindAfterRun(int32_t pos, int32_t n) {
    const uint8_t* const ahead = bytes_ + pos;
    int32_t run = 3;
    while (run < n && ahead[run] == ahead[0])
        ++run;
    if (run >= n) return {};
    // At most 16 past pos, so chained with the group (kGroupReach).
    const int32_t shift = run - 2, target = pos + shift;
    const match_detail::Lookahead lookahead(ahead);
    const int32_t first = std::max(pos - kMaxDistance, -kLeadingSpaces) + shift;
    int32_t best = run + 1;
    Match result;
    for (int32_t e = links_[Slot(target)].prev; e >= first; e = links_[Slot(e)].prev) {
        const int32_t m = lookahead.Prefix(bytes_ + e - shift);
        if (m >= n) return {e - shift, n};
        if (m >= best) {
            best = m;
            result = {e - shift, m};
        }
    }
    return result;
}

} // namespace pbo
