// The data pass of the compressing packer: each non-empty file becomes one compressed block
// appended to the archive, and its record's dataSize placeholder is patched at once.
#include <limits>

#include "pbo/core/encoder.h"
#include "pbo/pack_steps.h"
#include "pbo/progress.h"

namespace pbo {
namespace {

struct EncodeProgress {
    const Report* report;
    int64_t total;
};

void OnEncodeStep(void* context, int64_t count) {
    auto* progress = static_cast<EncodeProgress*>(context);
    UpdateProgress(*progress->report, count, progress->total);
}

bool PatchDataSize(HANDLE file, int64_t fieldOffset, int64_t end, uint32_t size) {
    uint8_t field[4] = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16),
                        uint8_t(size >> 24)};
    return SeekTo(file, fieldOffset) && WriteAll(file, field) && SeekTo(file, end);
}

} // namespace

bool CompressData(const PackJob& job) {
    int64_t done = 0;
    int64_t end = job.tableEnd;
    std::vector<uint8_t> source;
    std::vector<uint8_t> block;
    EncodeProgress progress{&job.report, job.total};
    for (const PboEntry& entry : job.entries) {
        if (entry.originalSize <= 0) continue;
        if (!ReadListedFile(job, entry, entry.originalSize, source)) return false;
        block.clear();
        CompressEntry(source, block, done, ProgressHook{&OnEncodeStep, &progress});
        done += int64_t(source.size());
        source = {};
        if (block.size() > std::size_t(std::numeric_limits<int32_t>::max())) {
            ShowErrorBox(job.report, "File is too large to pack: \r\n" + entry.fileName +
                                         "\r\nProcess abortred.");
            return false;
        }
        if (!WriteAll(job.file, block) ||
            !PatchDataSize(job.file, entry.dataSizeFieldOffset, end + int64_t(block.size()),
                           uint32_t(block.size()))) {
            ReportWriteFailure(job);
            return false;
        }
        end += int64_t(block.size());
        block = {};
        UpdateProgress(job.report, done, job.total);
    }
    return true;
}

} // namespace pbo
