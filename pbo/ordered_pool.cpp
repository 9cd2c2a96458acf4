/*
 * Keeps jobs in one deque whose first started_ slots have been taken, so starting a job is an
 * increment and collecting one pops the front. Submit appends; a worker in Serve or the calling
 * thread in Collect takes the next slot, and both go through Begin, Run and End. The pool's lock
 * guards deque and counters and is let go while a job runs; a slot's own lock guards its marks and
 * finished flag. Where both are held, the pool's is taken first.
 */
#include "ordered_pool.h"

#include <algorithm>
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
        // The whole text must be a number in range: "8x", "0" and "257" all fall through to the
        // core count.
        if (error == std::errc() && stop == end && count >= 1 && count <= 256) return count;
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : int(std::min(cores, 256u));
}

void OrderedPool::Slot::KeepMark(void* context, int64_t count) {
    auto* slot = static_cast<Slot*>(context);
    std::lock_guard lock(slot->mutex);
    slot->marks.push_back(count);
    slot->changed.notify_one();
}

OrderedPool::~OrderedPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        closed_ = true;
    }
    startable_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

// Needs the pool's lock. Looks only at the slot at started_, so an alone job waiting for running_
// to reach 0 also holds back those behind it.
bool OrderedPool::NextMayStart() const {
    if (closed_ || aloneRunning_ || started_ == slots_.size() || running_ >= MostRunning())
        return false;
    return !slots_[started_]->alone || running_ == 0;
}

void OrderedPool::Begin(Slot& slot) {
    slot.state = State::running;
    ++running_;
    if (slot.alone) aloneRunning_ = true;
}

void OrderedPool::End(Slot& slot) {
    const bool wasFull = running_ == MostRunning();
    --running_;
    if (slot.alone) aloneRunning_ = false;
    slot.state = State::done;
    // A dropped job's failure must not close the pool, which DropAll has reopened for new jobs.
    if ((!slot.ok || slot.thrown) && !slot.dropped) closed_ = true;
    if (running_ == 0) quiet_.notify_all();
    // The jobs this one held back may start now.
    if (slot.alone)
        startable_.notify_all();
    else if (wasFull || (running_ == 0 && started_ < slots_.size() && slots_[started_]->alone))
        startable_.notify_one();
    // Setting finished under this lock makes ok and thrown, which Run writes unlocked, visible to
    // the collecting thread.
    std::lock_guard lock(slot.mutex);
    slot.finished = true;
    slot.changed.notify_one();
}

void OrderedPool::Run(Slot& slot, ProgressHook hook) {
    // An exception leaving a worker's thread would end the process, so it is kept for Collect to
    // rethrow.
    try {
        slot.ok = slot.job(hook);
    } catch (...) {
        slot.thrown = std::current_exception();
    }
    slot.job = nullptr; // what the job holds goes before it is told done
}

void OrderedPool::Submit(Job job, bool alone) {
    auto slot = std::make_shared<Slot>();
    slot->job = std::move(job);
    slot->alone = alone;
    {
        std::lock_guard lock(mutex_);
        slots_.push_back(std::move(slot));
        if (limit_ <= 0) return; // the calling thread runs it
        // A worker just started counts as busy until it reaches its wait. With three busy,
        // onBacklog lets three jobs wait and acts on the fourth.
        const std::size_t busy = workers_.size() - std::size_t(idle_);
        if (wake_ == Wake::onBacklog && slots_.size() - started_ <= busy) return;
        if (idle_ == 0) {
            if (int(workers_.size()) < limit_) {
                try {
                    workers_.emplace_back([this] { Serve(); });
                } catch (const std::system_error&) {
                    // No new thread: the workers there are, or else the calling thread, run it.
                }
            }
            return;
        }
    }
    // Unlocked, so the worker woken does not wait at once for the lock still held here.
    startable_.notify_one();
}

void OrderedPool::Serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        startable_.wait(lock, [&] { return stopping_ || NextMayStart(); });
        --idle_;
        if (stopping_) return;
        // This share keeps the slot alive if DropAll clears the deque during the run.
        const std::shared_ptr<Slot> slot = slots_[started_++];
        Begin(*slot);
        lock.unlock();
        Run(*slot, ProgressHook{&Slot::KeepMark, slot.get()});
        lock.lock();
        End(*slot);
    }
}

bool OrderedPool::HandOnMarks(Slot& slot, ProgressHook live, bool wait) {
    std::unique_lock lock(slot.mutex);
    for (;;) {
        if (wait) slot.changed.wait(lock, [&] { return !slot.marks.empty() || slot.finished; });
        // Read under the same lock as the swap: once finished is seen, no mark can still arrive.
        const bool finished = slot.finished;
        std::vector<int64_t> marks;
        marks.swap(slot.marks);
        lock.unlock();
        // Handed on unlocked: the host's pump may run for a while.
        if (live.step)
            for (int64_t count : marks)
                live.step(live.context, count);
        if (finished || !wait) return finished;
        lock.lock();
    }
}

std::optional<bool> OrderedPool::Collect(ProgressHook live, bool wait) {
    std::shared_ptr<Slot> slot;
    bool here = false;
    {
        std::lock_guard lock(mutex_);
        if (slots_.empty()) return std::nullopt;
        slot = slots_.front();
        if (slot->state == State::queued) {
            if (closed_) return std::nullopt;
            // While the front slot is queued, only dropped jobs can still be running; if they
            // leave no room, a waiting call goes on to HandOnMarks until a worker takes the slot.
            here = (wait || workers_.empty()) && NextMayStart();
            if (here) {
                ++started_;
                Begin(*slot);
            } else if (!wait) {
                return std::nullopt;
            }
        }
    }
    if (here) {
        Run(*slot, live);
        std::lock_guard lock(mutex_);
        End(*slot);
    } else if (!HandOnMarks(*slot, live, wait)) {
        return std::nullopt;
    }
    {
        std::lock_guard lock(mutex_);
        slots_.pop_front();
        // Five slots with three started become four with two.
        --started_;
    }
    if (slot->thrown) std::rethrow_exception(slot->thrown);
    return slot->ok;
}

void OrderedPool::Halt() {
    std::unique_lock lock(mutex_);
    closed_ = true;
    quiet_.wait(lock, [&] { return running_ == 0; });
}

// Leaves running_ and aloneRunning_ alone: dropped jobs under way still count against the limit
// until End.
void OrderedPool::DropAll() {
    std::lock_guard lock(mutex_);
    for (const std::shared_ptr<Slot>& slot : slots_)
        slot->dropped = true;
    slots_.clear();
    started_ = 0;
    closed_ = false;
}

} // namespace pbo
