// The compressing packer's data pass. The calling thread reads the files ahead, in table
// order, as far as a byte budget allows; workers encode them (on one thread, the calling
// thread does when each one's turn comes); the calling thread then takes the blocks in table
// order, hands on each file's progress marks as the encoder reaches them, appends the block
// and sends the update after it. A file that cannot be read is reported when its turn comes, after
// every file before it has been written, and nothing after it is read.
#include <algorithm>
#include <deque>

#include "flight_budget.h"
#include "ordered_pool.h"
#include "pack_steps.h"
#include "paths.h"
#include "pbo/core/encoder.h"
#include "progress.h"

namespace pbo {
namespace {

// Sources and blocks in flight stay under the largest file's cost and this many bytes.
constexpr int64_t kOthersInFlight = int64_t(64) << 20;

// The search's tables, about 130 KB.
constexpr int64_t kSearchCost = int64_t(160) << 10;

// What a file is read into and encoded into.
struct FileBuffers {
    EntryBytes source;
    std::vector<uint8_t> block;
    int64_t Held() const { return int64_t(source.capacity() + block.capacity()); }
};

// Memory one file holds in flight: its source and its block at worst, or more when the
// buffers it was given are larger, and the search's tables (the search reads the source where
// it lies). A file whose block goes out in pieces holds its source and one piece.
int64_t CostOf(const PboEntry& entry, const FileBuffers* buffers) {
    const int64_t size = entry.originalSize;
    if (IsStreamed(entry)) return size + (int64_t(8) << 20) + kSearchCost;
    return std::max(size + size + size / 8, buffers ? buffers->Held() : 0) + kSearchCost;
}

// Buffers whose file has been written, for the files read after it: memory touched once is
// cheaper to fill than fresh pages are. A few of moderate size are kept; a file takes the
// smallest it fits in, when that is not much larger than it needs.
class SpareBuffers {
  public:
    SpareBuffers() { kept_.reserve(kMost); } // so that keeping never asks for memory
    // Kept buffers for a file of `size` bytes, or nothing.
    std::shared_ptr<FileBuffers> Take(std::size_t size) {
        // The read takes one byte more than the file's size.
        const std::size_t least = size + 1, most = 2 * least + (std::size_t(64) << 10);
        auto best = kept_.end();
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            const std::size_t room = (*it)->source.capacity();
            if (room >= least && room <= most &&
                (best == kept_.end() || room < (*best)->source.capacity()))
                best = it;
        }
        if (best == kept_.end()) return nullptr;
        std::shared_ptr<FileBuffers> taken = std::move(*best);
        kept_.erase(best);
        bytes_ -= taken->Held();
        return taken;
    }
    // Once no worker holds them.
    void Keep(std::shared_ptr<FileBuffers> buffers) {
        if (buffers->Held() > kLargest) return;
        while (!kept_.empty() && (kept_.size() == kMost || bytes_ + buffers->Held() > kMostBytes)) {
            bytes_ -= kept_.front()->Held();
            kept_.erase(kept_.begin());
        }
        bytes_ += buffers->Held();
        kept_.push_back(std::move(buffers));
    }

  private:
    static constexpr std::size_t kMost = 32;
    static constexpr int64_t kMostBytes = int64_t(8) << 20;
    static constexpr int64_t kLargest = int64_t(1) << 20;
    std::vector<std::shared_ptr<FileBuffers>> kept_; // oldest first
    int64_t bytes_ = 0;
};

struct Pending {
    std::size_t index; // in job.entries
    const PboEntry* entry;
    int64_t cost;
    int64_t base;                         // bytes done once every file before it is written
    std::shared_ptr<FileBuffers> buffers; // kept ones, or new ones Start makes
    const char* problem = nullptr;        // why it could not be read
};

// Reads the file and gives its encoding to the pool, unless it cannot be read.
void Start(const PackJob& job, OrderedPool& pool, Pending& pending) {
    if (!pending.buffers) pending.buffers = std::make_shared<FileBuffers>();
    pending.problem = ReadListedProblem(job, *pending.entry, pending.entry->originalSize,
                                        pending.buffers->source);
    if (pending.problem) return;
    pool.Submit([buffers = pending.buffers, base = pending.base](ProgressHook hook) {
        buffers->block.clear();
        CompressEntry(SourceIn(buffers->source), buffers->block, base, hook);
        return true;
    });
}

// The oldest file's block appended in its turn, its marks handed on to `live` first: encoded
// here when its block goes out in pieces, else collected from the pool. False after the box.
bool AppendInTurn(const PackJob& job, OrderedPool& pool, BlockAppender& appender, Pending& head,
                  ProgressHook live) {
    const PboEntry& entry = *head.entry;
    if (IsStreamed(entry)) {
        EntryBytes source;
        std::vector<uint8_t> piece;
        return ReadListedFile(job, entry, entry.originalSize, source) &&
               appender.AppendEncoded(head.index, SourceIn(source), piece, head.base, live);
    }
    if (head.problem) {
        ShowFailure(job.report, {head.problem, JoinPath(job.source, entry.fileName)});
        return false;
    }
    pool.Collect(live); // the oldest job is this file's
    return appender.Append(head.index, head.buffers->block, SourceIn(head.buffers->source));
}

} // namespace

bool CompressData(const PackJob& job) {
    const int threads = CodecThreads();
    // First made, last gone: every worker has ended before return. A file is mostly read in
    // less time than it takes to encode it, but not in much less: a few busy workers keep up,
    // and another is woken only when the files waiting outnumber them.
    // On one thread the pool has no workers: each file is encoded here when its turn comes.
    OrderedPool pool(threads > 1 ? threads : 0, Wake::onBacklog);
    BlockAppender appender{job, job.head, job.tableEnd};
    StepProgress progress{&job.report, job.total};
    const ProgressHook live{&OnProgressStep, &progress};
    const std::size_t mostFiles = threads > 1 ? std::size_t(threads) * 8 : 1;

    SpareBuffers spare;
    std::deque<Pending> inFlight;
    int64_t largest = 0;
    for (const PboEntry& entry : job.entries)
        largest = std::max(largest, entry.originalSize > 0 ? CostOf(entry, nullptr) : 0);
    FlightBudget budget{largest + kOthersInFlight};
    int64_t readBase = 0; // bytes done once every file read so far is written
    int64_t done = 0;
    std::size_t next = 0; // the next entry to read
    bool readFailed = false;
    // Entries without data are told written to the host's own progress in table order, as
    // the blocks around them are appended.
    std::size_t told = 0;
    auto tellEmptyBefore = [&](std::size_t index) {
        for (; told < index; ++told)
            TellProgress(job.report, done, job.total, &job.entries[told].fileName, true);
        told = index + 1;
    };
    for (;;) {
        while (!readFailed && next < job.entries.size() && inFlight.size() < mostFiles) {
            const PboEntry& entry = job.entries[next];
            if (entry.originalSize <= 0) {
                ++next;
                continue;
            }
            std::shared_ptr<FileBuffers> buffers = spare.Take(std::size_t(entry.originalSize));
            const int64_t cost = CostOf(entry, buffers.get());
            if (!budget.Admits(cost)) {
                if (buffers) spare.Keep(std::move(buffers));
                break;
            }
            inFlight.push_back(Pending{next, &entry, cost, readBase, std::move(buffers)});
            // A file whose block goes out in pieces is read and encoded on this thread once
            // its turn comes; the workers go on with the files after it meanwhile.
            if (!IsStreamed(entry)) {
                Start(job, pool, inFlight.back());
                readFailed = inFlight.back().problem != nullptr;
            }
            budget.Hold(cost);
            readBase += entry.originalSize;
            ++next;
        }
        if (inFlight.empty()) {
            if (!readFailed) tellEmptyBefore(job.entries.size());
            return true;
        }

        Pending& head = inFlight.front();
        tellEmptyBefore(head.index);
        progress.entry = &head.entry->fileName;
        if (!AppendInTurn(job, pool, appender, head, live)) return false;
        done += head.entry->originalSize;
        if (head.buffers) spare.Keep(std::move(head.buffers));
        budget.LetGo(head.cost);
        inFlight.pop_front();
        UpdateProgress(job.report, done, job.total, progress.entry, true);
    }
}

} // namespace pbo
