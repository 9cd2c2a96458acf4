/*
 * Runs queued works on worker threads, or inside Add when threads_ is 0, and gives their outcomes
 * back in the order given. Add appends a slot, Serve claims the one at index started_ and runs it
 * with the mutex released, and Take removes the front slot once it is done. The mutex guards the
 * queue and its counters; changed_ is the one signal for workers, Take and Halt, so each wait
 * checks its own condition again.
 */
#include "pbo/entry_writer.h"

#include <system_error>
#include <utility>

namespace pbo {

EntryWriter::~EntryWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        closed_ = true;
        changed_.notify_all();
    }
    for (std::thread& worker : workers_)
        worker.join();
}

void EntryWriter::Run(Slot& slot) {
    try {
        slot.failure = slot.work();
    } catch (...) {
        slot.thrown = std::current_exception();
    }
    slot.work = nullptr; // what the work holds goes before its outcome is told
}

// Needs mutex_ held. For works A, B (alone) and C, B waits until running_ is 0, then aloneRunning_
// keeps C back until B ends.
bool EntryWriter::NextMayStart() const {
    if (closed_ || aloneRunning_ || started_ == slots_.size()) return false;
    return !slots_[started_].alone || running_ == 0;
}

void EntryWriter::Add(Work work, bool alone) {
    std::unique_lock lock(mutex_);
    Slot& slot = slots_.emplace_back();
    slot.work = std::move(work);
    slot.alone = alone;
    if (threads_ > 0 && idle_ == 0 && int(workers_.size()) < threads_) {
        try {
            workers_.emplace_back([this] { Serve(); });
        } catch (const std::system_error&) {
            if (workers_.empty()) threads_ = 0; // no thread at all: the works run here
        }
    }
    if (threads_ > 0) {
        changed_.notify_all();
        return;
    }
    // Works before this one have all run here; a failure among them leaves it queued.
    if (closed_) return;
    ++started_;
    Run(slot);
    slot.state = State::done;
    closed_ = slot.failure.problem || slot.thrown;
}

std::optional<WriteFailure> EntryWriter::Take(bool wait) {
    std::unique_lock lock(mutex_);
    auto settled = [&] {
        if (slots_.empty()) return true;
        const State state = slots_.front().state;
        return state == State::done || (state == State::queued && closed_);
    };
    if (wait) changed_.wait(lock, settled);
    if (slots_.empty() || slots_.front().state != State::done) return std::nullopt;
    Slot slot = std::move(slots_.front());
    slots_.pop_front();
    // started_ is an index into slots_, so it moves with the removed front: 3 started of 5 becomes
    // 2 of 4, and the next work is the same slot.
    --started_;
    lock.unlock();
    if (slot.thrown) std::rethrow_exception(slot.thrown);
    return std::move(slot.failure);
}

void EntryWriter::Halt() {
    std::unique_lock lock(mutex_);
    closed_ = true;
    changed_.wait(lock, [&] { return running_ == 0; });
}

void EntryWriter::Serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        changed_.wait(lock, [&] { return stopping_ || NextMayStart(); });
        --idle_;
        if (stopping_) return;
        // The reference outlasts the unlock: adding at the back or removing the front of a deque
        // leaves references to its other elements valid, and Take removes only a done slot.
        Slot& slot = slots_[started_++];
        slot.state = State::running;
        ++running_;
        aloneRunning_ = slot.alone;
        lock.unlock();
        Run(slot);
        lock.lock();
        --running_;
        if (slot.alone) aloneRunning_ = false;
        slot.state = State::done;
        if (slot.failure.problem || slot.thrown) closed_ = true;
        changed_.notify_all();
    }
}

} // namespace pbo
