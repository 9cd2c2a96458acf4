// The compressing packer's data pass on worker threads. The calling thread reads the files
// ahead, in table order, as far as a byte budget allows; workers encode them; the calling
// thread then takes the blocks in table order, hands on each file's progress marks as the
// encoder reaches them, appends the block and sends the update after it, exactly as the
// one-thread pass does. A file that cannot be read is reported when its turn comes, after
// every file before it has been written, and nothing after it is read.
#include <algorithm>
#include <deque>
#include <new>

#include "pbo/core/encoder.h"
#include "pbo/pack_steps.h"
#include "pbo/paths.h"
#include "pbo/progress.h"
#include "pbo/worker_pool.h"

namespace pbo {
namespace {

// Sources and blocks in flight, the largest file's aside, stay under this many bytes.
constexpr int64_t kOthersInFlight = int64_t(64) << 20;

// Memory one file holds while it is encoded: its source, its block at worst, and the
// search's own copy and tables.
int64_t CostOf(const PboEntry& entry) {
    const int64_t size = entry.originalSize;
    return 2 * size + size / 8 + (int64_t(128) << 10);
}

// Admits a file's work while what is in flight, the largest file aside, stays within a
// budget: a file of any size can be taken, and the others go on beside it.
struct FlightBudget {
    explicit FlightBudget(int64_t limit) : othersLimit(limit) {}
    int64_t othersLimit;
    int64_t total = 0;
    std::vector<int64_t> costs; // of the files in flight, oldest first

    bool Admits(int64_t cost) const {
        int64_t largest = cost;
        for (int64_t c : costs)
            largest = std::max(largest, c);
        return costs.empty() || total + cost - largest <= othersLimit;
    }
    void Add(int64_t cost) {
        costs.push_back(cost);
        total += cost;
    }
    void RemoveOldest() {
        total -= costs.front();
        costs.erase(costs.begin());
    }
};

struct Pending {
    std::size_t index; // in job.entries
    const PboEntry* entry;
    int64_t cost;
    std::shared_ptr<CodecJob> job; // null when the file could not be read
    std::shared_ptr<std::vector<uint8_t>> block;
    const char* problem = nullptr; // why it could not be read
    std::exception_ptr thrown;     // or what reading it threw
};

Pending Start(const PackJob& job, std::size_t index, int64_t base, WorkerPool& pool) {
    const PboEntry& entry = job.entries[index];
    Pending pending{index, &entry, CostOf(entry), nullptr, nullptr, nullptr, nullptr};
    try {
        auto source = std::make_shared<ReadBuffer>();
        pending.problem = ReadListedProblem(job, entry, entry.originalSize, *source);
        if (pending.problem) return pending;
        auto block = std::make_shared<std::vector<uint8_t>>();
        pending.block = block;
        pending.job = std::make_shared<CodecJob>([source, block, base](ProgressHook hook) {
            CompressEntry(source->Bytes(), *block, base, hook);
            *source = {};
        });
        pool.Submit(pending.job);
    } catch (const std::bad_alloc&) {
        pending.job = nullptr;
        pending.thrown = std::current_exception();
    }
    return pending;
}

} // namespace

bool CompressDataInParallel(const PackJob& job, int threads) {
    // First made, last gone: every worker has ended before return. A file is mostly read in
    // less time than it takes to encode it, but not in much less: a few busy workers keep up,
    // and another is woken only when the files waiting outnumber them.
    WorkerPool pool(threads, Wake::onBacklog);
    BlockAppender appender{job, job.head, job.tableEnd};
    StepProgress progress{&job.report, job.total};
    const ProgressHook live{&OnProgressStep, &progress};
    const std::size_t mostFiles = std::size_t(threads) * 8;

    std::deque<Pending> inFlight;
    FlightBudget budget{kOthersInFlight};
    int64_t readBase = 0; // bytes done once every file read so far is written
    int64_t done = 0;
    std::size_t next = 0; // the next entry to read
    bool readFailed = false;
    for (;;) {
        while (!readFailed && next < job.entries.size() && inFlight.size() < mostFiles) {
            const std::size_t index = next;
            const PboEntry& entry = job.entries[index];
            if (entry.originalSize > 0 && !budget.Admits(CostOf(entry))) break;
            ++next;
            if (entry.originalSize <= 0) continue;
            inFlight.push_back(Start(job, index, readBase, pool));
            readFailed = !inFlight.back().job;
            budget.Add(inFlight.back().cost);
            readBase += entry.originalSize;
        }
        if (inFlight.empty()) return true;

        Pending& head = inFlight.front();
        if (head.thrown) std::rethrow_exception(head.thrown);
        if (head.problem) {
            ShowErrorBox(job.report,
                         AbortText(head.problem, JoinPath(job.source, head.entry->fileName)));
            return false;
        }
        head.job->Finish(live);
        done += head.entry->originalSize;
        if (!appender.Append(head.index, *head.block)) return false;
        budget.RemoveOldest();
        inFlight.pop_front();
        UpdateProgress(job.report, done, job.total);
    }
}

} // namespace pbo
