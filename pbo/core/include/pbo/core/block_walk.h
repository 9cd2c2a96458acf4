// A walk over the data blocks of an archive, in table order, as the unpacker reads them, with
// the archive's bytes read front to back as the walk reaches them: for the readers that look
// inside an archive without writing it, in memory bounded by its largest entry.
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

// One piece of a block's data: a stored entry's data comes in pieces of at most
// kStoredPiece bytes, a compressed one's decoded whole, in one piece.
struct Block {
    const PboEntry& entry;
    std::span<const uint8_t> data;             // decoded for a compressed entry
    BlockProblem problem = BlockProblem::none; // set on the last piece
    DecodeResult decoded;                      // for a compressed entry
    uint64_t start = 0;                        // where the block starts in the archive
    bool last = true;                          // the block's last piece
};

constexpr std::size_t kStoredPiece = std::size_t(1) << 20;

// The archive's bytes as a walk reaches them.
struct ArchiveBytes {
    // The bytes from `offset` on, at least `least` of them where the archive has that many
    // (fewer only at its end), valid until the next call. Never asked for bytes before the
    // last `release`.
    std::function<std::span<const uint8_t>(uint64_t offset, std::size_t least)> at;
    // No byte before `offset` is asked for again.
    std::function<void(uint64_t offset)> release;
    // The most bytes the archive can hold (where a reader knows no more, where its table says
    // it ends).
    uint64_t size = 0;
};

// Visits each entry's block in table order, a compressed block decoded. Where a compressed
// block does not decode cleanly to a matching checksum, its end is the one its dataSize gives
// (pbo/core/block_end.h). Stops after a cut or lost block or when visit returns false (the
// block's later pieces unvisited). Returns the offset of the byte after the last piece
// visited. The table must be complete. `starting` is told of each block before it is read.
uint64_t WalkBlocks(const ArchiveBytes& bytes, const EntryTable& table,
                    const std::function<bool(const Block&)>& visit,
                    const std::function<void(const PboEntry&)>& starting = {});

} // namespace pbo
