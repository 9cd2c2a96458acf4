// The data pass of the compressing packer: each non-empty file becomes one compressed block
// appended to the archive, and its record's dataSize placeholder is patched at once.
#include <array>
#include <limits>

#include "pack_steps.h"
#include "pbo/core/encoder.h"
#include "progress.h"
#include "texts.h"

namespace pbo {
namespace {

// Written where the field lies, without seeks there and back: the next block is written at
// its own offset too.
bool PatchDataSize(HANDLE file, int64_t fieldOffset, uint32_t size) {
    uint8_t field[4] = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16),
                        uint8_t(size >> 24)};
    return WriteAllAt(file, fieldOffset, field);
}

// The start of the archive once these bytes at `offset` are patched must still read back.
bool PatchKeepsTableReadable(const PackJob& job, std::vector<uint8_t>& head, int64_t offset,
                             std::span<const uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (offset + int64_t(i) < int64_t(head.size()))
            head[std::size_t(offset + int64_t(i))] = bytes[i];
    return CheckReadsBack(job.report, job.source, head);
}

bool PatchKeepsTableReadable(const PackJob& job, std::vector<uint8_t>& head, int64_t fieldOffset,
                             uint32_t size) {
    const uint8_t field[4] = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16),
                              uint8_t(size >> 24)};
    return PatchKeepsTableReadable(job, head, fieldOffset, field);
}

// A record's fields from its packingMethod to its dataSize, as a stored entry of `size` bytes:
// no method and no original size, its time as listed.
std::array<uint8_t, 20> StoredFields(const PboEntry& entry, uint32_t size) {
    std::array<uint8_t, 20> fields{};
    for (int i = 0; i < 4; ++i) {
        fields[std::size_t(12 + i)] = uint8_t(uint32_t(entry.timeStamp) >> (8 * i));
        fields[std::size_t(16 + i)] = uint8_t(size >> (8 * i));
    }
    return fields;
}

// Whether a block of this size is kept for a file of `size` bytes.
bool KeepsBlock(const PackJob& job, int64_t block, int64_t size) {
    return !job.storeUnshrunk || block < size;
}

} // namespace

bool BlockAppender::AppendStored(std::size_t index, PaddedSource data) {
    const PboEntry& entry = job.entries[index];
    const int64_t fields = job.dataSizeFields[index] - 16;
    const std::array<uint8_t, 20> stored = StoredFields(entry, uint32_t(data.bytes.size()));
    if (!PatchKeepsTableReadable(job, head, fields, stored)) return false;
    if (!WriteAllAt(job.file, end, data.bytes) || !WriteAllAt(job.file, fields, stored)) {
        ReportWriteFailure(job);
        return false;
    }
    end += int64_t(data.bytes.size());
    return true;
}

bool BlockAppender::Append(std::size_t index, std::span<const uint8_t> block, PaddedSource data) {
    if (!KeepsBlock(job, int64_t(block.size()), int64_t(data.bytes.size())))
        return AppendStored(index, data);
    const PboEntry& entry = job.entries[index];
    const int64_t field = job.dataSizeFields[index];
    if (block.size() > std::size_t(std::numeric_limits<int32_t>::max())) {
        ShowFailure(job.report, {texts::kFileTooLarge, JoinPath(job.source, entry.fileName)});
        return false;
    }
    if (!PatchKeepsTableReadable(job, head, field, uint32_t(block.size()))) return false;
    if (!WriteAllAt(job.file, end, block) ||
        !PatchDataSize(job.file, field, uint32_t(block.size()))) {
        ReportWriteFailure(job);
        return false;
    }
    end += int64_t(block.size());
    return true;
}

namespace {

// Writes each piece the encoder gives at the end of what is written so far. Once the block
// reaches `most` bytes the pieces stop, unwritten: the file is stored instead.
struct PieceWriter {
    HANDLE file;
    int64_t at;
    int64_t most = std::numeric_limits<int64_t>::max();
    int64_t start = at;
    bool failed = false;
    bool reachedMost = false;
    static bool Put(void* context, std::span<const uint8_t> piece) {
        auto* self = static_cast<PieceWriter*>(context);
        if (self->at - self->start + int64_t(piece.size()) >= self->most) {
            self->reachedMost = true;
            return false;
        }
        self->failed = !WriteAllAt(self->file, self->at, piece);
        self->at += int64_t(piece.size());
        return !self->failed;
    }
};

} // namespace

bool BlockAppender::AppendEncoded(std::size_t index, PaddedSource source,
                                  std::vector<uint8_t>& buffer, int64_t base, ProgressHook hook) {
    const PboEntry& entry = job.entries[index];
    const int64_t field = job.dataSizeFields[index];
    PieceWriter pieces{job.file, end};
    if (job.storeUnshrunk) pieces.most = int64_t(source.bytes.size());
    buffer.clear();
    const bool encoded =
        CompressEntry(source, buffer, base, hook, BlockSink{&PieceWriter::Put, &pieces});
    if (pieces.reachedMost || (encoded && !PieceWriter::Put(&pieces, buffer) && pieces.reachedMost))
        return AppendStored(index, source); // over the pieces written, which are shorter
    if (!encoded || pieces.failed) {
        ReportWriteFailure(job);
        return false;
    }
    const int64_t size = pieces.at - end;
    if (size > int64_t(std::numeric_limits<int32_t>::max())) {
        ShowFailure(job.report, {texts::kFileTooLarge, JoinPath(job.source, entry.fileName)});
        return false;
    }
    if (!PatchKeepsTableReadable(job, head, field, uint32_t(size))) return false;
    if (!PatchDataSize(job.file, field, uint32_t(size))) {
        ReportWriteFailure(job);
        return false;
    }
    end = pieces.at;
    return true;
}

} // namespace pbo
