// The walk over an archive's blocks gives the same blocks, problems and end whether the
// archive's bytes come all at once or a few at a time, and never asks again for bytes it let
// go of nor keeps a piece past the next ask.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "pbo/core/block_walk.h"
#include "pbo/core/checksum.h"
#include "pbo/core/encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

struct Entry {
    std::string name;
    Bytes block; // as stored
    bool compressed;
    uint32_t originalSize;
    int32_t dataSize; // as the table says
};

Bytes Archive(const std::vector<Entry>& entries, std::size_t cutTo = SIZE_MAX) {
    Bytes out;
    for (const Entry& entry : entries) {
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        out.push_back(0);
        Put32(out, entry.compressed ? 0x43707273 : 0);
        Put32(out, entry.originalSize);
        Put32(out, 0);
        Put32(out, 0);
        Put32(out, uint32_t(entry.dataSize));
    }
    out.insert(out.end(), 21, 0);
    for (const Entry& entry : entries)
        out.insert(out.end(), entry.block.begin(), entry.block.end());
    out.resize(std::min(out.size(), cutTo));
    return out;
}

Bytes Compressed(const Bytes& data) {
    Bytes block;
    pbo::CompressEntry(data, block);
    return block;
}

Bytes Text(std::size_t size, unsigned seed) {
    Bytes text(size);
    for (std::size_t i = 0; i < size; ++i)
        text[i] = uint8_t("abcab cabba "[(i * 7 + seed + i / 13) % 12]);
    return text;
}

// What a walk saw: each block's data, joined over its pieces, its problem and start.
std::string Walk(const Bytes& image, std::size_t most) {
    const pbo::EntryTable table = pbo::ReadEntryTable(image);
    EXPECT_EQ(table.status, pbo::TableStatus::complete);
    uint64_t released = 0;
    auto piece = std::make_unique<Bytes>();
    pbo::ArchiveBytes bytes;
    bytes.size = image.size();
    bytes.at = [&](uint64_t offset, std::size_t least) {
        EXPECT_GE(offset, released) << "asked again for bytes let go of";
        const std::size_t from = std::size_t(std::min<uint64_t>(offset, image.size()));
        const std::size_t count = std::min(image.size() - from, std::max(least, most));
        // A fresh buffer each time: a piece kept past the next ask reads freed memory.
        piece = std::make_unique<Bytes>(image.begin() + std::ptrdiff_t(from),
                                        image.begin() + std::ptrdiff_t(from + count));
        return std::span<const uint8_t>(*piece);
    };
    bytes.release = [&](uint64_t offset) { released = std::max(released, offset); };
    std::string seen;
    Bytes data;
    const uint64_t end = pbo::WalkBlocks(bytes, table, [&](const pbo::Block& block) {
        data.insert(data.end(), block.data.begin(), block.data.end());
        if (!block.last) return true;
        seen += block.entry.fileName + " at " + std::to_string(block.start) + ": " +
                std::to_string(data.size()) + " bytes, sum " +
                std::to_string(pbo::StreamByteSum(data)) + ", problem " +
                std::to_string(int(block.problem)) + "\n";
        data.clear();
        return true;
    });
    return seen + "end " + std::to_string(end);
}

} // namespace

TEST(BlockWalk, PiecesOfAnySizeGiveTheSameBlocks) {
    const Bytes text = Text(5000, 1);
    const Bytes block = Compressed(text);
    Bytes badSum = block;
    badSum[badSum.size() - 1] ^= 1;
    const Bytes large = Text((std::size_t(5) << 20) / 2, 2); // stored in three pieces
    const int32_t size = int32_t(block.size());
    const struct {
        const char* what;
        std::vector<Entry> entries;
        std::size_t cutTo = SIZE_MAX;
    } cases[] = {
        {"intact", {{"a", block, true, 5000, size}, {"b", large, false, 0, int32_t(large.size())}}},
        {"a dataSize that is wrong, the stream intact",
         {{"a", block, true, 5000, size + 7}, {"b", Text(9, 3), false, 0, 9}}},
        {"a checksum that does not match",
         {{"a", badSum, true, 5000, size}, {"b", text, false, 0, 9}}},
        {"a checksum that does not match, read where a dataSize short of the stream says",
         {{"a", badSum, true, 5000, size - 2}, {"b", Text(9, 3), false, 0, 9}}},
        {"a back-reference of distance 0, its end from dataSize",
         {{"a", Bytes{0, 0, 0, 0, 0, 0, 0}, true, 5, 7}, {"b", Text(9, 3), false, 0, 9}}},
        {"damaged, and dataSize past the end", {{"a", Bytes{0, 0, 0, 0, 0, 0, 0}, true, 5, 9}}},
        {"cut inside a stored entry",
         {{"a", block, true, 5000, size}, {"b", large, false, 0, int32_t(large.size())}},
         std::size_t(2) << 20},
        {"cut inside a compressed entry", {{"a", block, true, 5000, size}}, 60 + block.size() / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes image = Archive(c.entries, c.cutTo);
        const std::string whole = Walk(image, SIZE_MAX);
        for (std::size_t most : {std::size_t(1), std::size_t(5), std::size_t(4096)})
            EXPECT_EQ(Walk(image, most), whole) << "pieces of at least " << most;
    }
}
