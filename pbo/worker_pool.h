// Worker threads for the codec. Each file's encoding or decoding is one job, run once by a
// worker or by the calling thread, whichever takes it first. Workers never talk to the host:
// the progress marks a job reaches are kept in the job, and the calling thread forwards them
// to its own progress hook, in table order, as they come.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "pbo/core/progress_hook.h"

namespace pbo {

// The number of threads the codec work of one call may use: the whole number from 1 to 256
// in VELKOR_THREADS when it holds one (for tests and benchmarks), else the machine's cores.
int CodecThreads();

class CodecJob {
  public:
    // The work: encodes or decodes one file, calling the hook at its progress marks. It owns
    // what it reads and writes, so it may outlive the call that made it.
    using Work = std::function<void(ProgressHook)>;
    explicit CodecJob(Work work) : work_(std::move(work)) {}

    // Calling thread: runs the work here when no worker has taken it, its marks going straight
    // to `live`; else hands the worker's marks to `live` as they come, until the work is done.
    // Rethrows what the work threw.
    void Finish(ProgressHook live);

  private:
    friend class WorkerPool;
    enum class State { queued, running, done };
    bool Take(); // true when the caller is the one to run the work
    void Run(ProgressHook hook);
    static void KeepMark(void* job, int64_t count);

    Work work_;
    std::mutex mutex_;
    std::condition_variable changed_;
    State state_ = State::queued;
    std::vector<int64_t> marks_; // the worker's marks not yet handed on
    std::exception_ptr thrown_;
};

// When a job that comes gets a worker of its own, woken or started for it.
enum class Wake {
    atOnce,
    // Only once more jobs wait than workers are busy: the busy ones take the waiting jobs as
    // they finish. For a stream of small jobs, which would otherwise wake a worker each.
    onBacklog,
};

// Up to `limit` worker threads, each started when a job comes, no worker is free and `wake`
// asks for one; with a limit of 0 the pool takes no jobs and the calling thread runs each in
// Finish. Going out of scope, the pool drops the jobs no worker has taken (the calling
// thread runs them if it still wants them) and waits for every worker to end.
class WorkerPool {
  public:
    explicit WorkerPool(int limit, Wake wake = Wake::atOnce) : limit_(limit), when_(wake) {}
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void Submit(std::shared_ptr<CodecJob> job);

  private:
    void Serve();

    const int limit_;
    const Wake when_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<CodecJob>> queue_;
    std::vector<std::thread> workers_;
    int idle_ = 0;
    bool stopping_ = false;
};

} // namespace pbo
