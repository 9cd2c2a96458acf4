#pragma once
// The greedy LZSS encoder of compressed entries.
//
// Window: the 4095 bytes before the position, with 18 spaces in front of the file's first
// byte; lookahead: 18 bytes; references of 3 to 18 bytes. The chosen match is fixed:
// the longest; among equally long ones shorter than the lookahead the farthest; among
// full-lookahead ones the nearest.

#include "pbo/core/progress_hook.h"

#include <cstdint>
#include <span>
#include <vector>

namespace pbo {

inline constexpr int32_t kMaxDistance = 4095;
inline constexpr int32_t kLeadingSpaces = 18;
inline constexpr int32_t kLookahead = 18;
inline constexpr int32_t kMinMatch = 3;

struct Match {
    int32_t position = 0; // source position of the match's first byte; may be below 0
    int32_t length = 0;   // 0: no match
    explicit operator bool() const { return length != 0; }
};

// The reference search: scans every window position, nearest first, over a local copy of
// the window. `n` is the lookahead length, min(18, size - pos), at least 3.
// Defines the encoder's output; the fast search must agree with it everywhere.
Match FindMatch(std::span<const uint8_t> source, int32_t pos, int32_t n);

enum class MatchSearch {
    Fast,  // hash-indexed search, same choices as FindMatch
    Plain, // FindMatch itself
};

// Appends the whole block for `source` (at least 1 byte, below 2^31) to `output`: the
// compressed stream, then StreamByteSum of the source, little-endian. `hook` is called
// at group ends where base + bytes consumed is an exact multiple of 1000. The output's
// memory is taken as the stream grows, not for the longest stream the source could give.
void CompressEntry(std::span<const uint8_t> source, std::vector<uint8_t>& output, int64_t base = 0,
                   ProgressHook hook = {}, MatchSearch search = MatchSearch::Fast);

// A source laid out so that the fast search reads it in place rather than from a copy:
// kSourceLead spaces right before its first byte and kSourceSlack readable bytes after its
// last (their values do not matter).
inline constexpr size_t kSourceLead = kLeadingSpaces;
inline constexpr size_t kSourceSlack = 32;
struct PaddedSource {
    std::span<const uint8_t> bytes;
};

// Where a block may go out in pieces as the encoder writes it: `put` takes each piece of a
// few megabytes in order and returns false to stop the encoding.
struct BlockSink {
    bool (*put)(void* context, std::span<const uint8_t> piece) = nullptr;
    void* context = nullptr;
};

// The same block for a padded source. With a sink, every piece but the last goes to it, and
// `output` receives the last; false when the sink stopped the encoding.
bool CompressEntry(PaddedSource source, std::vector<uint8_t>& output, int64_t base = 0,
                   ProgressHook hook = {}, BlockSink sink = {});

} // namespace pbo
