// Arbitrary bytes to the decoder: the first 4 bytes are originalSize (little-endian), the
// rest is the block. It must stop, stay in bounds and keep its own accounts straight, and
// give the same when it reads the block in pieces.

#include "fuzz_target.h"

#include "pbo/core/checksum.h"
#include "pbo/core/decoder.h"

#include <algorithm>
#include <span>
#include <vector>

namespace {

// The block in pieces just as long as asked for, each in a buffer of its own.
struct Pieces {
    std::span<const uint8_t> block;
    std::vector<uint8_t> piece;
    static std::span<const uint8_t> More(void* context, size_t offset, size_t least) {
        auto* self = static_cast<Pieces*>(context);
        const size_t count = std::min(least, self->block.size() - offset);
        self->piece.assign(self->block.begin() + std::ptrdiff_t(offset),
                           self->block.begin() + std::ptrdiff_t(offset + count));
        self->piece.shrink_to_fit();
        return self->piece;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const uint32_t originalSize =
        static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
        static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
    const std::span<const uint8_t> block(data + 4, size - 4);
    std::vector<uint8_t> output;
    const pbo::DecodeResult result = pbo::DecodeBlock(block, originalSize, output);
    FUZZ_CHECK(output.size() <= originalSize);
    FUZZ_CHECK(result.inputUsed <= block.size());
    FUZZ_CHECK(output.size() <= 9 * block.size());
    FUZZ_CHECK(result.computedChecksum == pbo::StreamByteSum(output));
    if (!result.damaged()) FUZZ_CHECK(output.size() == originalSize);
    if (result.fault == pbo::StreamFault::InputEnded)
        FUZZ_CHECK(!result.checksumPresent && result.inputUsed == block.size());
    std::vector<uint8_t> pieced;
    Pieces pieces{block, {}};
    const pbo::DecodeResult again = pbo::DecodeBlock(pbo::InputRefill{&Pieces::More, &pieces},
                                                     block.size(), originalSize, pieced);
    FUZZ_CHECK(pieced == output);
    FUZZ_CHECK(again.fault == result.fault && again.inputUsed == result.inputUsed &&
               again.checksumPresent == result.checksumPresent &&
               again.storedChecksum == result.storedChecksum);
    return 0;
}
