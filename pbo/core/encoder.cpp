#include "pbo/core/encoder.h"

#include "match_finder.h"
#include "pbo/core/checksum.h"
#include "pbo/core/progress_marks.h"

#include <memory>

namespace pbo {

namespace {

constexpr int kItemsPerGroup = 8;
// A group writes at most its flag byte and eight 2-byte items, and a literal's second write
// one byte past them; the checksum's 4 bytes may follow. The output is filled in steps of
// kGrowth; a sink gets pieces of kPiece bytes.
constexpr size_t kTailRoom = 1 + 2 * kItemsPerGroup + 1 + 4;
constexpr size_t kGrowth = size_t(1) << 20;
constexpr size_t kPiece = size_t(4) << 20;

struct PlainSearch {
    std::span<const uint8_t> source;
    void BeginGroup(int32_t) {}
    Match Find(int32_t pos, int32_t n) { return FindMatch(source, pos, n); }
};

// The greedy parse: one group after another, a flag byte then up to eight items; the flag
// byte's place is kept when the group opens and filled in when it closes. With a sink the
// stream goes out in pieces of about kPiece bytes, and `output` ends with the last piece;
// false when the sink refused one (the output then holds nothing useful).
template <class Search>
bool Encode(std::span<const uint8_t> source, std::vector<uint8_t>& output, int64_t base,
            ProgressHook hook, Search& search, BlockSink sink) {
    const int32_t size = static_cast<int32_t>(source.size());
    // Room for the worst case, every item a literal, and the byte a literal's second write
    // may touch, is reserved (or, with a sink, room for a piece), so the buffer never moves;
    // it is filled in steps as the stream reaches them, so memory the stream never reaches is
    // never touched. Trimmed at the end.
    const size_t start = output.size();
    const size_t worst = start + source.size() + source.size() / 8 + 1 + 4 + 1;
    const size_t most = sink.put ? std::min(worst, start + kPiece + kTailRoom) : worst;
    output.reserve(most);
    output.resize(std::min(most, start + kGrowth));
    // Nothing else is reached through `out`: its writes need not reload the search's state.
    uint8_t* __restrict out = output.data() + start;
    // Past this a group and the checksum after it may not fit: the output is filled further,
    // or a piece goes to the sink. Filled to the worst case, everything fits.
    auto limitOf = [&] {
        return output.data() + (output.size() == worst ? worst : output.size() - kTailRoom);
    };
    uint8_t* limit = limitOf();
    ProgressMarks progress(base, hook);
    int32_t pos = 0;
    while (pos < size) {
        if (out > limit) [[unlikely]] {
            const size_t written = static_cast<size_t>(out - output.data());
            if (output.size() == most) { // with a sink: the piece is full
                if (!sink.put(sink.context, {output.data() + start, written - start})) return false;
                out = output.data() + start;
            } else {
                output.resize(std::min(most, output.size() + kGrowth));
                out = output.data() + written;
            }
            limit = limitOf();
        }
        search.BeginGroup(pos);
        uint8_t* const flagByte = out++;
        unsigned flags = 0;
        // Unrolled, so the group's end is no branch to guess.
#pragma GCC unroll 8
        for (int k = 0; k < kItemsPerGroup && pos < size; ++k) {
            Match match;
            if (size - pos >= kMinMatch) match = search.Find(pos, std::min(kLookahead, size - pos));
            // Written without a branch, since literal or match is as good as random: both
            // bytes of a reference go out, and a literal's second byte is overwritten next.
            // Masks and sums rather than choices, which the compiler would make branches.
            const bool isMatch = match.length != 0;
            const int32_t distance = pos - match.position;
            const unsigned literal = source[pos], matchMask = 0u - isMatch;
            out[0] = static_cast<uint8_t>((literal & ~matchMask) | (distance & matchMask));
            out[1] = static_cast<uint8_t>((distance >> 8) << 4 | (match.length - 3));
            flags |= static_cast<unsigned>(!isMatch) << k;
            out += 1 + static_cast<int>(isMatch);
            pos += match.length + static_cast<int32_t>(!isMatch);
        }
        // Bit k set for a literal, bits after the last item clear: eight literals read 0xFF.
        *flagByte = static_cast<uint8_t>(flags);
        progress.GroupEnd(static_cast<size_t>(pos));
    }
    const uint32_t sum = StreamByteSum(source);
    for (int shift = 0; shift < 32; shift += 8)
        *out++ = static_cast<uint8_t>(sum >> shift);
    output.resize(static_cast<size_t>(out - output.data()));
    return true;
}

} // namespace

void CompressEntry(std::span<const uint8_t> source, std::vector<uint8_t>& output, int64_t base,
                   ProgressHook hook, MatchSearch search) {
    if (search == MatchSearch::Plain) {
        PlainSearch plain{source};
        Encode(source, output, base, hook, plain, {});
    } else {
        // About 130 KB of tables and a copy of the entry: on the heap, since hosts may call
        // from small thread stacks.
        const auto fast = std::make_unique<MatchFinder>(source);
        Encode(source, output, base, hook, *fast, {});
    }
}

bool CompressEntry(PaddedSource source, std::vector<uint8_t>& output, int64_t base,
                   ProgressHook hook, BlockSink sink) {
    const auto fast = std::make_unique<MatchFinder>(source.bytes, MatchFinder::inPlace);
    return Encode(source.bytes, output, base, hook, *fast, sink);
}

} // namespace pbo
