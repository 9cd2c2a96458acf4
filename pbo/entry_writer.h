// The unpacker's file writes on a thread of their own, in the order they are given, so that
// the calling thread reads and decodes the entries that follow meanwhile. The writer never
// talks to the host: the calling thread takes each write's outcome, in order, and sends the
// messages and boxes that go with it. After a write that fails, none of those given after it
// is done, so the files written are those a one-thread pass would leave.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace pbo {

// Why an entry's file or folder could not be made, and its path; no problem when it was.
struct WriteFailure {
    const char* problem = nullptr;
    std::string path;
};

class EntryWriter {
  public:
    using Work = std::function<WriteFailure()>;

    // Without a thread of its own (or when none can be started) each work runs in Add.
    explicit EntryWriter(bool ownThread) : ownThread_(ownThread) {}
    // Drops the works not started, waits for the one under way and ends the thread.
    ~EntryWriter();
    EntryWriter(const EntryWriter&) = delete;
    EntryWriter& operator=(const EntryWriter&) = delete;

    // Queues a work. What it uses must stay until its outcome is taken.
    void Add(Work work);
    // The outcome of the oldest work whose outcome is not taken yet: waits for it when
    // `wait`, else nothing while it is not done. Rethrows what the work threw.
    std::optional<WriteFailure> Take(bool wait);

  private:
    struct Outcome {
        WriteFailure failure;
        std::exception_ptr thrown;
    };
    static Outcome Run(Work& work);
    void Serve();

    bool ownThread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Work> todo_;    // queued, not started
    std::deque<Outcome> done_; // outcomes not taken, oldest first
    bool failed_ = false;      // a work failed: those after it are not run
    bool stopping_ = false;
    std::thread thread_; // last: started once the rest is there
};

} // namespace pbo
