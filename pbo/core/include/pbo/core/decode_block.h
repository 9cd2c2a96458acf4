#pragma once
// The decoder's body, for every buffer type DecodeBlock is used with.

#include "pbo/core/checksum.h"
#include "pbo/core/decoder.h"
#include "pbo/core/progress_marks.h"

#include <algorithm>
#include <cstring>

namespace pbo {

namespace decoding {

// One group (flag byte + 8 items) reads at most 17 input bytes and writes at most 144 output
// bytes; the fast path also copies up to 6 bytes past a reference's end.
constexpr size_t kGroupInput = 17;
constexpr size_t kGroupOutput = 8 * 18 + 8;
// The part of the output buffer made ready before decoding; it doubles as the output grows.
constexpr size_t kFirstFill = 64 * 1024;

// Most bytes an input of `size` bytes can decode to: 144 for every 17 bytes read.
inline size_t MostOutputFor(size_t size) {
    return size / kGroupInput * 144 + 144;
}

// A back-reference that reaches only bytes already produced, with room to over-copy.
inline void CopyReference(uint8_t* out, size_t p, size_t distance, size_t length) {
    uint8_t* dst = out + p;
    const uint8_t* src = dst - distance;
    if (distance >= 8) {
        // Each 8-byte chunk's source lies wholly before its destination.
        std::memcpy(dst, src, 8);
        std::memcpy(dst + 8, src + 8, 8);
        if (length > 16) std::memcpy(dst + 16, src + 16, 8);
    } else if (distance == 1) {
        std::memset(dst, *src, 18);
    } else {
        for (size_t j = 0; j < length; ++j)
            dst[j] = src[j];
    }
}

} // namespace decoding

namespace decoding {

// The input the body reads: the whole block at once, or, with a refill, in pieces that each
// hold what is left of the one before.
struct Input {
    std::span<const uint8_t> first;
    size_t total; // every byte the block may use
    InputRefill refill;
};

// Every byte a group and the checksum after it may read, when the block has them.
constexpr size_t kGroupAndChecksum = kGroupInput + 4;

template <bool kRefills, class Buffer>
DecodeResult DecodeBody(const Input& input, uint32_t originalSize, Buffer& output, int64_t base,
                        ProgressHook hook) {
    DecodeResult result;
    const size_t size = originalSize;
    // Never allocate more than the input can produce, whatever originalSize claims.
    const size_t room = std::min(size, MostOutputFor(input.total)) + kGroupOutput;
    // A buffer too small for this block is released before the larger one is taken, so a
    // caller reusing one buffer for growing entries never holds both at once. The room is
    // reserved whole but filled (zeroed) only as the output grows into it: a block that stops
    // early costs what it produced, not what its size and the rest of the archive allow.
    if (output.capacity() < room) {
        Buffer().swap(output);
        output.reserve(room);
    }
    output.clear();
    output.resize(std::min(room, kFirstFill));
    uint8_t* const out = output.data(); // stays valid: the buffer never grows past room
    const uint8_t* piece = input.first.data();
    const uint8_t* in = piece;
    const uint8_t* inEnd = in + input.first.size();
    size_t pieceAt = 0; // the offset of the piece's first byte in the block
    // With a refill, a next piece once fewer bytes are left than a group and a checksum read.
    auto topUp = [&] {
        if constexpr (kRefills) {
            const size_t used = pieceAt + static_cast<size_t>(in - piece);
            if (static_cast<size_t>(inEnd - in) >= kGroupAndChecksum ||
                pieceAt + static_cast<size_t>(inEnd - piece) >= input.total)
                return;
            const std::span<const uint8_t> next =
                input.refill.more(input.refill.context, used, kGroupAndChecksum);
            piece = in = next.data();
            inEnd = in + next.size();
            pieceAt = used;
        }
    };
    size_t p = 0;
    ProgressMarks progress(base, hook);

    while (p < size) {
        topUp();
        if (in == inEnd) {
            result.fault = StreamFault::InputEnded;
            break;
        }
        if (output.size() - p < 2 * kGroupOutput && output.size() < room)
            output.resize(std::min(room, 2 * output.size()));
        // With a whole group's input and output at hand, the group needs no bounds tests:
        // it cannot reach originalSize, the input's end or the buffer's end.
        if (static_cast<size_t>(inEnd - in) > kGroupInput && size - p >= kGroupOutput &&
            output.size() - p >= 2 * kGroupOutput) {
            unsigned flags = *in++;
            if (flags == 0xFF) {
                std::memcpy(out + p, in, 8);
                in += 8;
                p += 8;
            } else {
                bool zero = false;
                for (int bit = 0; bit < 8; ++bit, flags >>= 1) {
                    if (flags & 1) {
                        out[p++] = *in++;
                        continue;
                    }
                    const size_t distance = in[0] | static_cast<size_t>(in[1] >> 4) << 8;
                    const size_t length = (in[1] & 0x0F) + 3;
                    in += 2;
                    if (distance == 0) {
                        zero = true;
                        break;
                    }
                    if (distance <= p) {
                        CopyReference(out, p, distance, length);
                    } else {
                        for (size_t j = 0; j < length; ++j) {
                            const size_t q = p + j;
                            out[q] = q >= distance ? out[q - distance] : ' ';
                        }
                    }
                    p += length;
                }
                if (zero) {
                    result.fault = StreamFault::ZeroDistance;
                    break;
                }
            }
            progress.GroupEnd(p);
            continue;
        }
        // Near an end: every item tested.
        unsigned flags = *in++;
        bool stop = false;
        for (int bit = 0; bit < 8; ++bit, flags >>= 1) {
            if (flags & 1) {
                if (in == inEnd) {
                    result.fault = StreamFault::InputEnded;
                    stop = true;
                    break;
                }
                out[p++] = *in++;
            } else {
                if (inEnd - in < 2) {
                    result.fault = StreamFault::InputEnded;
                    in = inEnd;
                    stop = true;
                    break;
                }
                const size_t distance = in[0] | static_cast<size_t>(in[1] >> 4) << 8;
                size_t length = (in[1] & 0x0F) + 3;
                in += 2;
                if (distance == 0) {
                    result.fault = StreamFault::ZeroDistance;
                    stop = true;
                    break;
                }
                if (length > size - p) {
                    length = size - p;
                    result.fault = StreamFault::ReferencePastSize;
                }
                // Positions before the first byte are spaces; the rest may overlap the
                // bytes this item is producing, so copy one byte at a time.
                for (size_t j = 0; j < length; ++j) {
                    const size_t q = p + j;
                    out[q] = q >= distance ? out[q - distance] : ' ';
                }
                p += length;
            }
            if (p >= size) break;
        }
        if (stop) break;
        progress.GroupEnd(p);
    }

    if (result.fault == StreamFault::None || result.fault == StreamFault::ReferencePastSize) {
        topUp();
        if (inEnd - in >= 4) {
            result.checksumPresent = true;
            result.storedChecksum =
                static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
                static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
            in += 4;
        }
    }
    output.resize(p);
    result.inputUsed = pieceAt + static_cast<size_t>(in - piece);
    result.computedChecksum = StreamByteSum(output);
    return result;
}

} // namespace decoding

template <class Buffer>
DecodeResult DecodeBlock(std::span<const uint8_t> input, uint32_t originalSize, Buffer& output,
                         int64_t base, ProgressHook hook) {
    return decoding::DecodeBody<false>({input, input.size(), {}}, originalSize, output, base, hook);
}

template <class Buffer>
DecodeResult DecodeBlock(InputRefill input, size_t inputSize, uint32_t originalSize, Buffer& output,
                         int64_t base, ProgressHook hook) {
    return decoding::DecodeBody<true>({{}, inputSize, input}, originalSize, output, base, hook);
}

} // namespace pbo
