#include "pbo/worker_pool.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace pbo {

int CodecThreads() {
    if (const char* text = std::getenv("VELKOR_THREADS")) {
        int count = 0;
        const char* end = text + std::strlen(text);
        auto [stop, error] = std::from_chars(text, end, count);
        if (error == std::errc() && stop == end && count >= 1 && count <= 256) return count;
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : int(std::min(cores, 256u));
}

bool CodecJob::Take() {
    std::lock_guard lock(mutex_);
    if (state_ != State::queued) return false;
    state_ = State::running;
    return true;
}

void CodecJob::Run(ProgressHook hook) {
    std::exception_ptr thrown;
    try {
        work_(hook);
    } catch (...) {
        thrown = std::current_exception();
    }
    work_ = nullptr; // what the work holds goes now, not when the last owner lets go
    std::lock_guard lock(mutex_);
    thrown_ = thrown;
    state_ = State::done;
    changed_.notify_all();
}

void CodecJob::KeepMark(void* context, int64_t count) {
    auto* job = static_cast<CodecJob*>(context);
    std::lock_guard lock(job->mutex_);
    job->marks_.push_back(count);
    job->changed_.notify_all();
}

void CodecJob::Finish(ProgressHook live) {
    if (Take()) {
        Run(live);
    } else {
        std::vector<int64_t> marks;
        for (;;) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !marks_.empty() || state_ == State::done; });
            const bool done = state_ == State::done;
            marks.swap(marks_);
            lock.unlock();
            // Handed on unlocked: the host's pump may run for a while.
            if (live.step)
                for (int64_t count : marks)
                    live.step(live.context, count);
            marks.clear();
            if (done) break;
        }
    }
    std::lock_guard lock(mutex_);
    if (thrown_) std::rethrow_exception(thrown_);
}

void WorkerPool::Submit(std::shared_ptr<CodecJob> job) {
    if (limit_ <= 0) return; // the calling thread runs it
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
        const int busy = int(workers_.size()) - idle_;
        if (when_ == Wake::onBacklog && int(queue_.size()) <= busy) return;
        if (idle_ == 0 && int(workers_.size()) < limit_) {
            try {
                workers_.emplace_back([this] { Serve(); });
            } catch (const std::system_error&) {
                // No new thread: the workers there are, or else the calling thread, run it.
            }
            return;
        }
    }
    // Unlocked, so the worker woken does not wait at once for the lock still held here.
    wake_.notify_one();
}

void WorkerPool::Serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        --idle_;
        if (stopping_) return;
        std::shared_ptr<CodecJob> job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        if (job->Take()) job->Run(ProgressHook{&CodecJob::KeepMark, job.get()});
        job.reset();
        lock.lock();
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
        wake_.notify_all();
    }
    for (std::thread& worker : workers_)
        worker.join();
}

} // namespace pbo
