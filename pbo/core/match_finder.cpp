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

} // namespace pbo
