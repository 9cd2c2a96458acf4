// A walk over the data blocks of an archive held in memory, in table order, as the unpacker
// reads them: for the readers that look inside an archive without writing it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "pbo/core/decoder.h"
#include "pbo/core/entry_table.h"

namespace pbo {

enum class BlockProblem {
    none,
    cut,      // the archive ends inside the block; data holds what is there
    stream,   // the compressed stream is damaged; data holds what decoded before the fault
    checksum, // the decoded data does not sum to the stored checksum
    lost,     // damaged, and its dataSize gives no end within the archive: nothing after it
              // can be found
};

struct Block {
    const PboEntry& entry;
    std::span<const uint8_t> data; // decoded for a compressed entry
    BlockProblem problem = BlockProblem::none;
    DecodeResult decoded; // for a compressed entry
};

// Visits each entry's block of `image` (the archive from its first byte) in table order, a
// compressed block decoded. Where a compressed block does not decode cleanly to a matching
// checksum, its end is the one its dataSize gives (pbo/core/block_end.h). Stops after a cut or
// lost block or when visit returns false. Returns the offset of the byte after the last block
// visited. The table must be complete. `progress` gets the decoder's marks, counted over the
// entries' data as it unpacks (a stored entry's data, a compressed one's original size).
std::size_t WalkBlocks(std::span<const uint8_t> image, const EntryTable& table,
                       const std::function<bool(const Block&)>& visit, ProgressHook progress = {});

} // namespace pbo
