/*
 * Walks the entries' data in table order, unpacks compressed blocks and hands each to the visitor.
 * Blocks lie back to back, so each one starts where the previous one was found to end. A cut or
 * lost block is still visited, but nothing after it can be located, so the walk stops there.
 */
#include "pbo/core/block_walk.h"

#include <algorithm>
#include <vector>

#include "pbo/core/block_end.h"

namespace pbo {

std::size_t WalkBlocks(std::span<const uint8_t> image, const EntryTable& table,
                       const std::function<bool(const Block&)>& visit, ProgressHook progress) {
    // Clamped because subspan must not start past the image's end.
    std::size_t offset = std::min(table.dataOffset, image.size());
    // Reused for each compressed entry while block.data only views it, so a visitor must copy what
    // it wants to keep.
    std::vector<uint8_t> decoded;
    int64_t base = 0; // the entries' data before this one, as it unpacks
    for (const PboEntry& entry : table.entries) {
        std::span<const uint8_t> rest = image.subspan(offset);
        Block block{entry, {}, BlockProblem::none, {}};
        if (IsCompressed(entry)) {
            decoded.clear();
            // With no original size nothing is decoded and the offset stays put: the block is
            // visited empty.
            if (entry.originalSize > 0) {
                DecodeResult& result = block.decoded;
                result = DecodeBlock(rest, uint32_t(entry.originalSize), decoded, base, progress);
                const BlockEnd end = FindBlockEnd(result, entry.dataSize, rest.size());
                if (end.lost) {
                    block.problem = BlockProblem::lost;
                } else if (!end.checksumAtEnd) {
                    offset += std::size_t(end.size);
                    if (end.cut) block.problem = BlockProblem::cut;
                } else {
                    // The last four bytes before the end: with end.size 100, bytes 96 to 99.
                    // FindBlockEnd has ensured that the size is at least 4 and lies within rest.
                    result.storedChecksum = StoredChecksum(rest.data() + end.size - 4);
                    offset += std::size_t(end.size);
                    block.problem =
                        result.damaged() ? BlockProblem::stream : BlockProblem::checksum;
                }
            }
            block.data = decoded;
        } else {
            std::size_t wanted = std::size_t(std::max(entry.dataSize, 0));
            std::size_t size = std::min(wanted, rest.size());
            if (size < wanted) block.problem = BlockProblem::cut;
            block.data = rest.first(size);
            offset += size;
        }
        base += int64_t(block.data.size());
        if (!visit(block) || block.problem == BlockProblem::cut ||
            block.problem == BlockProblem::lost)
            break;
    }
    return offset;
}

} // namespace pbo
