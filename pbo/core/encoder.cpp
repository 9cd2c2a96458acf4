#include "pbo/core/encoder.h"

#include "pbo/core/checksum.h"
#include "pbo/core/match_finder.h"

namespace pbo {

namespace {

constexpr int kItemsPerGroup = 8;

struct PlainSearch {
    std::span<const uint8_t> source;
    Match Find(int32_t pos, int32_t n) { return FindMatch(source, pos, n); }
};

// The greedy parse: one group after another, each a flag byte written as 0xFF and patched
// when the group closes, then up to eight items.
template <class Search>
void Encode(std::span<const uint8_t> source, std::vector<uint8_t>& output, int64_t base,
            ProgressHook hook, Search& search) {
    const int32_t size = static_cast<int32_t>(source.size());
    // Room for the worst case, every item a literal, then trimmed to what was written.
    const size_t start = output.size();
    output.resize(start + source.size() + source.size() / 8 + 1 + 4);
    uint8_t* out = output.data() + start;
    int64_t nextMark = base % 1000 == 0 ? base : base - base % 1000 + 1000;
    int32_t pos = 0;
    while (pos < size) {
        uint8_t* const flagByte = out++;
        unsigned flags = 0;
        for (int k = 0; k < kItemsPerGroup && pos < size; ++k) {
            Match match;
            if (size - pos >= kMinMatch) match = search.Find(pos, std::min(kLookahead, size - pos));
            if (!match) {
                *out++ = source[pos];
                flags |= 1u << k;
                ++pos;
            } else {
                const int32_t distance = pos - match.position;
                *out++ = static_cast<uint8_t>(distance & 0xFF);
                *out++ = static_cast<uint8_t>((distance >> 8) << 4 | (match.length - 3));
                pos += match.length;
            }
        }
        // A group of eight literals keeps the 0xFF written when it opened.
        *flagByte = static_cast<uint8_t>(flags);
        const int64_t count = base + pos;
        if (count >= nextMark) {
            if (count == nextMark && hook.step) hook.step(hook.context, count);
            nextMark = count - count % 1000 + 1000;
        }
    }
    const uint32_t sum = StreamByteSum(source);
    for (int shift = 0; shift < 32; shift += 8)
        *out++ = static_cast<uint8_t>(sum >> shift);
    output.resize(static_cast<size_t>(out - output.data()));
}

} // namespace

void CompressEntry(std::span<const uint8_t> source, std::vector<uint8_t>& output, int64_t base,
                   ProgressHook hook, MatchSearch search) {
    if (search == MatchSearch::Plain) {
        PlainSearch plain{source};
        Encode(source, output, base, hook, plain);
    } else {
        MatchFinder fast(source);
        Encode(source, output, base, hook, fast);
    }
}

} // namespace pbo
