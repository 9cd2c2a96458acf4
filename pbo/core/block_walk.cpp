#include "pbo/core/block_walk.h"

#include <algorithm>
#include <vector>

#include "pbo/core/block_end.h"

namespace pbo {
namespace {

// The decoder's input: the block's bytes from the archive, those it has read released as it
// goes, except the four before the end its dataSize gives, where a damaged block's checksum
// is read.
struct BlockInput {
    const ArchiveBytes& bytes;
    uint64_t start;
    uint64_t keep; // the block's bytes from here on are kept for its checksum
    std::size_t size;
    static std::span<const uint8_t> More(void* context, std::size_t offset, std::size_t least) {
        const auto* self = static_cast<const BlockInput*>(context);
        self->bytes.release(self->start + std::min<uint64_t>(offset, self->keep));
        const std::span<const uint8_t> piece = self->bytes.at(self->start + offset, least);
        return piece.first(std::min(piece.size(), self->size - std::min(offset, self->size)));
    }
};

} // namespace

uint64_t WalkBlocks(const ArchiveBytes& bytes, const EntryTable& table,
                    const std::function<bool(const Block&)>& visit,
                    const std::function<void(const PboEntry&)>& starting) {
    uint64_t offset = table.dataOffset;
    std::vector<uint8_t> decoded;
    for (const PboEntry& entry : table.entries) {
        if (starting) starting(entry);
        Block block{entry, {}, BlockProblem::none, {}, offset, true};
        if (IsCompressed(entry)) {
            decoded.clear();
            if (entry.originalSize > 0) {
                const uint64_t dataSize = uint64_t(std::max(entry.dataSize, 0));
                const uint64_t rest = bytes.size - std::min(bytes.size, offset);
                BlockInput input{bytes, offset, dataSize >= 4 ? dataSize - 4 : UINT64_MAX,
                                 std::size_t(std::min<uint64_t>(rest, SIZE_MAX))};
                DecodeResult& result = block.decoded;
                result = DecodeBlock(InputRefill{&BlockInput::More, &input}, input.size,
                                     uint32_t(entry.originalSize), decoded);
                BlockEnd end = FindBlockEnd(result, entry.dataSize, UINT64_MAX);
                if (end.checksumAtEnd) {
                    // Where dataSize says the block ends, if the archive goes that far.
                    bytes.release(offset + end.size - 4);
                    const std::span<const uint8_t> checksum = bytes.at(offset + end.size - 4, 4);
                    if (checksum.size() < 4)
                        end = FindBlockEnd(result, entry.dataSize, end.size - 4 + checksum.size());
                    else
                        result.storedChecksum = StoredChecksum(checksum.data());
                }
                if (end.lost) {
                    block.problem = BlockProblem::lost;
                } else if (!end.checksumAtEnd) {
                    offset += end.size;
                    if (end.cut) block.problem = BlockProblem::cut;
                } else {
                    offset += end.size;
                    block.problem =
                        result.damaged() ? BlockProblem::stream : BlockProblem::checksum;
                }
            }
            block.data = decoded;
            const bool more = visit(block);
            bytes.release(offset);
            if (!more) break;
        } else {
            // Stored data in pieces, so that a large entry never stands in memory whole.
            const uint64_t wanted = uint64_t(std::max(entry.dataSize, 0));
            uint64_t done = 0;
            bool more = true;
            do {
                const std::size_t want =
                    std::size_t(std::min<uint64_t>(kStoredPiece, wanted - done));
                const std::span<const uint8_t> piece = bytes.at(offset, want);
                block.data = piece.first(std::min(piece.size(), want));
                done += block.data.size();
                offset += block.data.size();
                if (block.data.size() < want) block.problem = BlockProblem::cut;
                block.last = block.problem == BlockProblem::cut || done == wanted;
                more = visit(block);
                bytes.release(offset);
            } while (more && !block.last);
            if (!more) break;
        }
        if (block.problem == BlockProblem::cut || block.problem == BlockProblem::lost) break;
    }
    return offset;
}

} // namespace pbo
