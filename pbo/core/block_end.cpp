/*
 * Settles where a compressed block ends: where decoding stopped if the stream is intact or cut,
 * otherwise where the record's dataSize puts it.
 */
#include "pbo/core/block_end.h"

namespace pbo {

BlockEnd FindBlockEnd(const DecodeResult& result, int32_t dataSize, uint64_t available) {
    BlockEnd end;
    end.cut = result.fault == StreamFault::InputEnded ||
              (result.fault == StreamFault::None && !result.checksumPresent);
    if (result.intact() || end.cut) {
        end.size = result.inputUsed;
        return end;
    }
    const uint64_t size = uint64_t(dataSize > 0 ? dataSize : 0);
    // A block holds at least its 4-byte checksum, so a smaller size cannot place the end.
    if (size < 4 || size > available) {
        end.lost = true;
        return end;
    }
    end.checksumAtEnd = true;
    end.size = size;
    return end;
}

} // namespace pbo
