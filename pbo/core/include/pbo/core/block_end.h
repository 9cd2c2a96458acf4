// Where a compressed block ends in an archive: where its decoding stopped when it decoded
// intact or ran into the archive's end, else where its record's dataSize says, with its
// stored checksum the four bytes before that end. What every reader of blocks follows.
#pragma once

#include <cstdint>

#include "pbo/core/decoder.h"

namespace pbo {

struct BlockEnd {
    bool cut = false;           // the archive ends inside the block
    bool lost = false;          // damaged, and dataSize gives no end within the archive, or
                                // none with room for a checksum: nothing after it can be found
    bool checksumAtEnd = false; // damaged: the stored checksum is the 4 bytes before `size`
    uint64_t size = 0;          // from the block's start to its end, unless lost
};

// The end of a block decoded from its start, with `available` bytes of the archive from
// there, and the dataSize of its record.
BlockEnd FindBlockEnd(const DecodeResult& result, int32_t dataSize, uint64_t available);

// The checksum stored in the four bytes at `bytes`, least significant first.
inline uint32_t StoredChecksum(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

} // namespace pbo
