#include "pbo/entry_writer.h"

#include <system_error>
#include <utility>

namespace pbo {

EntryWriter::~EntryWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        todo_.clear();
        changed_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
}

EntryWriter::Outcome EntryWriter::Run(Work& work) {
    Outcome outcome;
    try {
        outcome.failure = work();
    } catch (...) {
        outcome.thrown = std::current_exception();
    }
    work = nullptr; // what the work holds goes before its outcome is told
    return outcome;
}

void EntryWriter::Add(Work work) {
    if (ownThread_ && !thread_.joinable()) {
        try {
            thread_ = std::thread([this] { Serve(); });
        } catch (const std::system_error&) {
            ownThread_ = false; // no thread: the works run here
        }
    }
    if (!ownThread_) {
        if (failed_) return;
        Outcome outcome = Run(work);
        failed_ = outcome.failure.problem || outcome.thrown;
        done_.push_back(std::move(outcome));
        return;
    }
    std::lock_guard lock(mutex_);
    todo_.push_back(std::move(work));
    changed_.notify_all();
}

std::optional<WriteFailure> EntryWriter::Take(bool wait) {
    std::unique_lock lock(mutex_);
    if (wait) changed_.wait(lock, [&] { return !done_.empty() || (todo_.empty() && failed_); });
    if (done_.empty()) return std::nullopt;
    Outcome outcome = std::move(done_.front());
    done_.pop_front();
    lock.unlock();
    if (outcome.thrown) std::rethrow_exception(outcome.thrown);
    return std::move(outcome.failure);
}

void EntryWriter::Serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !todo_.empty(); });
        if (stopping_) return;
        Work work = std::move(todo_.front());
        todo_.pop_front();
        lock.unlock();
        Outcome outcome = Run(work);
        lock.lock();
        if (outcome.failure.problem || outcome.thrown) {
            failed_ = true;
            todo_.clear();
        }
        done_.push_back(std::move(outcome));
        changed_.notify_all();
    }
}

} // namespace pbo
