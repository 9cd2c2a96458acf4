#pragma once
// Decoding of one compressed block: the LZSS stream, then the 4-byte checksum.

#include "pbo/core/progress_hook.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace pbo {

// What went wrong in a stream, if anything. The decoder stops at the first fault and keeps
// the bytes produced up to it.
enum class StreamFault {
    None,
    ZeroDistance,      // a back-reference of distance 0: decoding stopped before it
    ReferencePastSize, // a back-reference ran past originalSize: it was cut short there
    InputEnded,        // the input ended before originalSize bytes were produced
};

struct DecodeResult {
    size_t inputUsed = 0;          // input bytes consumed: the stream, plus the checksum if read
    bool checksumPresent = false;  // the 4 checksum bytes followed the stream
    uint32_t storedChecksum = 0;   // valid when checksumPresent
    uint32_t computedChecksum = 0; // StreamByteSum of the output
    StreamFault fault = StreamFault::None;

    bool damaged() const { return fault != StreamFault::None; }
    // The block decoded cleanly and its checksum is present and equal.
    bool intact() const {
        return !damaged() && checksumPresent && storedChecksum == computedChecksum;
    }
};

// Decodes the block that starts at input[0] into `output` (cleared first), a std::vector of
// bytes with any allocator: one whose growth leaves new bytes uninitialised is filled only as
// it is written. The block ends
// where originalSize bytes have been produced; the 4 checksum bytes follow it, and `input`
// may run on past them. Positions before the output's first byte read as spaces.
// Never reads or writes out of bounds and never loops, whatever `input` holds; the output
// grows only with what the input actually encodes. `hook` is called at group ends where
// base + produced is an exact multiple of 1000.
template <class Buffer>
DecodeResult DecodeBlock(std::span<const uint8_t> input, uint32_t originalSize, Buffer& output,
                         int64_t base = 0, ProgressHook hook = {});

// Hands the decoder its input in pieces: `more` gives the block's bytes from `offset` on, at
// least `least` of them where the block has that many, and stays valid until the next call.
struct InputRefill {
    std::span<const uint8_t> (*more)(void* context, size_t offset, size_t least) = nullptr;
    void* context = nullptr;
};

// The same, the block's `inputSize` bytes (all it may use) read through `input` as the
// decoder reaches them: the same result, without the whole block in memory at once.
template <class Buffer>
DecodeResult DecodeBlock(InputRefill input, size_t inputSize, uint32_t originalSize, Buffer& output,
                         int64_t base = 0, ProgressHook hook = {});

// Built once in the core; another buffer type includes pbo/core/decode_block.h.
extern template DecodeResult DecodeBlock(std::span<const uint8_t>, uint32_t, std::vector<uint8_t>&,
                                         int64_t, ProgressHook);
extern template DecodeResult DecodeBlock(InputRefill, size_t, uint32_t, std::vector<uint8_t>&,
                                         int64_t, ProgressHook);

} // namespace pbo
