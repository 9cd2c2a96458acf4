// The data pass of the compressing packer: each non-empty file becomes one compressed block
// appended to the archive, and its record's dataSize placeholder is patched at once.
#include <limits>

#include "pbo/core/encoder.h"
#include "pbo/pack_steps.h"
#include "pbo/progress.h"
#include "pbo/texts.h"
#include "pbo/worker_pool.h"

namespace pbo {
namespace {

// Written where the field lies, without seeks there and back: the next block is written at
// its own offset too.
bool PatchDataSize(HANDLE file, int64_t fieldOffset, uint32_t size) {
    uint8_t field[4] = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16),
                        uint8_t(size >> 24)};
    return WriteAllAt(file, fieldOffset, field);
}

// The start of the archive once a dataSize field there is patched must still read back.
bool PatchKeepsTableReadable(const PackJob& job, std::vector<uint8_t>& head, int64_t fieldOffset,
                             uint32_t size) {
    for (int64_t i = 0; i < 4; ++i)
        if (fieldOffset + i < int64_t(head.size()))
            head[std::size_t(fieldOffset + i)] = uint8_t(size >> (8 * i));
    return CheckReadsBack(job.report, job.source, head);
}

} // namespace

bool BlockAppender::Append(std::size_t index, std::span<const uint8_t> block) {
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

// Writes each piece the encoder gives at the end of what is written so far.
struct PieceWriter {
    HANDLE file;
    int64_t at;
    bool failed = false;
    static bool Put(void* context, std::span<const uint8_t> piece) {
        auto* self = static_cast<PieceWriter*>(context);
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
    buffer.clear();
    if (!CompressEntry(source, buffer, base, hook, BlockSink{&PieceWriter::Put, &pieces}) ||
        !PieceWriter::Put(&pieces, buffer)) {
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
