// The worker threads of the library's passes: encoding, decoding and writing files. Jobs are
// started in the order they are given and collected by the calling thread in that order;
// several run at once, except that one marked alone starts only once every job before it is
// done, and none after it starts before it is done. Once a job fails (or throws) no job after
// it starts, so that what a pass has done when its failure is collected is what it would have
// done job by job.
//
// Workers never talk to the host: the progress marks a job reaches on a worker are kept with
// it, and the calling thread hands them on to its own hook as it collects the job. The calling
// thread runs a job itself only when it collects one that no worker has started (with a limit
// of 0, every job), its marks then going straight to that hook.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "pbo/core/progress_hook.h"

namespace pbo {

// The number of threads the work of one call may use: the whole number from 1 to 256 in
// VELKOR_THREADS when it holds one (for tests and benchmarks), else the machine's cores.
int CodecThreads();

// When a job that comes gets a worker of its own, woken or started for it.
enum class Wake {
    atOnce,
    // Only once more jobs wait than workers are busy: the busy ones take the waiting jobs as
    // they finish. For a stream of small jobs, which would otherwise wake a worker each.
    onBacklog,
};

class OrderedPool {
  public:
    // One job: true when it did its work, false when it failed. It is given the hook its
    // progress marks go to. What it holds is let go of once it has run, before it is collected.
    using Job = std::function<bool(ProgressHook)>;

    // Up to `limit` workers, each started when a job comes, no worker is free and `wake` asks
    // for one; no more than `limit` jobs (or one) run at once, on them and the calling thread.
    // When no thread can be started the calling thread runs the jobs.
    explicit OrderedPool(int limit, Wake wake = Wake::atOnce) : limit_(limit), wake_(wake) {}
    // Drops the jobs not started and waits for those under way.
    ~OrderedPool();
    OrderedPool(const OrderedPool&) = delete;
    OrderedPool& operator=(const OrderedPool&) = delete;

    void Submit(Job job, bool alone = false);

    // The oldest job not collected: whether it did its work, once it is done, its marks handed
    // on to `live` first. One no worker has started is run here when `wait`, or when the pool
    // has no workers; one a worker runs is waited for when `wait`, else nothing while it is not
    // done. Nothing too when no job is left to collect, or when the oldest will never start (a
    // failure came before it). Rethrows what the job threw.
    std::optional<bool> Collect(ProgressHook live, bool wait = true);

    // Starts no job any more, and waits for those under way.
    void Halt();
    // Forgets every job not collected: those not started never run, those under way end
    // unseen. The pool then takes jobs as a new one would.
    void DropAll();

  private:
    enum class State { queued, running, done };
    struct Slot {
        Job job;
        bool alone = false;
        State state = State::queued; // under the pool's lock, as is `dropped`
        bool dropped = false;
        bool ok = false; // by the thread that runs it, read once it is finished
        std::exception_ptr thrown;
        // Its progress, under a lock of its own, so that the marks of many workers do not
        // meet on the pool's.
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<int64_t> marks; // reached on a worker, not yet handed on
        bool finished = false;
        static void KeepMark(void* slot, int64_t count);
    };

    bool NextMayStart() const;
    // Jobs run at once, the calling thread's among them: so that a pool of one runs them one
    // by one, whichever thread takes each.
    std::size_t MostRunning() const { return std::size_t(std::max(limit_, 1)); }
    // With the pool's lock held: the slot begins or ends its run.
    void Begin(Slot& slot);
    void End(Slot& slot);
    static void Run(Slot& slot, ProgressHook hook);
    // Hands on the marks of a slot another thread runs until it is finished (or, without
    // `wait`, those there are); whether it is finished.
    static bool HandOnMarks(Slot& slot, ProgressHook live, bool wait);
    void Serve();

    const int limit_;
    const Wake wake_;
    std::mutex mutex_;
    std::condition_variable startable_;       // for the workers
    std::condition_variable quiet_;           // for Halt: no job runs
    std::deque<std::shared_ptr<Slot>> slots_; // not collected, oldest first
    std::size_t started_ = 0;                 // of them, the ones started: always a leading run
    std::size_t running_ = 0;                 // started and not done, dropped ones too
    bool aloneRunning_ = false;
    bool closed_ = false; // a job failed or threw, or Halt was called
    bool stopping_ = false;
    int idle_ = 0;
    std::vector<std::thread> workers_;
};

} // namespace pbo
