#include "pbo/core/match_finder.h"

#include <algorithm>
#include <cstring>

namespace pbo {

MatchFinder::MatchFinder(std::span<const uint8_t> source)
    : source_(source), lastSearch_(static_cast<int32_t>(source.size()) - kMinMatch) {
    chainHead_.fill(kNone);
    links_[Slot(kNone)] = {kNone, kNone}; // read when a position's predecessor is none
    std::memset(head_.data(), ' ', kLeadingSpaces);
    const size_t take = std::min(source.size(), size_t{kHeadEnd + kLookahead});
    std::memcpy(head_.data() + kLeadingSpaces, source.data(), take);
}

void MatchFinder::ChainNext() {
    const int32_t from = chained_;
    const int32_t to = std::min(from + kChunk, lastSearch_ + 1);
    // The head copy holds 4 bytes for every position before kHeadEnd.
    const int32_t headTo = std::min(to, kHeadEnd);
    for (int32_t q = from; q < headTo; ++q)
        Chain(q, Hash(Load32(start_ + q)));
    // In the file itself a 4-byte load needs a fourth byte after the 3.
    const uint8_t* const bytes = source_.data();
    const int32_t wordTo = std::min(to, lastSearch_);
    for (int32_t q = std::max(from, kHeadEnd); q < wordTo; ++q)
        Chain(q, Hash(Load32(bytes + q)));
    for (int32_t q = std::max({from, kHeadEnd, wordTo}); q < to; ++q)
        Chain(q, Hash(bytes[q] | bytes[q + 1] << 8 | bytes[q + 2] << 16));
    chained_ = to;
}

// A lookahead that opens with a run of one byte b, s long and then a byte x: the chain
// of bbb holds every position inside every run of b in the window, while a match longer
// than s must hold b b x at offset s - 2. So the chain of that trigram, shifted back by
// s - 2, holds every candidate longer than s; when one is there it is the answer.
// No match: none is longer than s, and the whole chain decides.
Match MatchFinder::FindAfterRun(int32_t pos, int32_t n) {
    const uint8_t* const bytes = BytesFor(pos);
    const uint8_t* const ahead = bytes + pos;
    int32_t run = 3;
    while (run < n && ahead[run] == ahead[0])
        ++run;
    if (run >= n) return {};
    const int32_t shift = run - 2, target = pos + shift;
    while (chained_ <= target)
        ChainNext();
    const match_detail::Lookahead lookahead(ahead);
    const int32_t first = std::max(pos - kMaxDistance, -kLeadingSpaces) + shift;
    int32_t best = run + 1;
    Match result;
    for (int32_t e = links_[Slot(target)].prev; e >= first; e = links_[Slot(e)].prev) {
        const int32_t m = lookahead.Prefix(bytes + e - shift);
        if (m >= n) return {e - shift, n};
        if (m >= best) {
            best = m;
            result = {e - shift, m};
        }
    }
    return result;
}

} // namespace pbo
