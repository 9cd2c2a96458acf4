// The unpacker's file writes on threads of their own, so that the calling thread reads and
// decodes the entries that follow meanwhile. Works start in the order they are given, several
// at once; a work marked alone (one whose path meets another entry's) starts only once every
// work before it is done, and none after it starts before it is done. The writers never talk
// to the host: the calling thread takes each work's outcome, in order, and sends the messages
// and boxes that go with it. Once a work fails none given after it is started, and Halt waits
// for those under way, so that the caller can take back what they did: the files left are
// then those a one-thread pass would leave.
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
#include <vector>

#include "win32/kernel.h"

namespace pbo {

// Why an entry's file or folder could not be made, and its path; no problem when it was.
struct WriteFailure {
    const char* problem = nullptr;
    std::string path;
    DWORD systemError = ERROR_SUCCESS; // the writing thread's last error at the failure
};

class EntryWriter {
  public:
    using Work = std::function<WriteFailure()>;

    // With no threads (or when none can be started) each work runs in Add.
    explicit EntryWriter(int threads) : threads_(threads) {}
    // Drops the works not started, waits for those under way and ends the threads.
    ~EntryWriter();
    EntryWriter(const EntryWriter&) = delete;
    EntryWriter& operator=(const EntryWriter&) = delete;

    // Queues a work. What it uses must stay until its outcome is taken.
    void Add(Work work, bool alone);
    // The outcome of the oldest work whose outcome is not taken yet: waits for it when
    // `wait`, else nothing while it is not done; nothing for a work dropped after a failure.
    // Rethrows what the work threw.
    std::optional<WriteFailure> Take(bool wait);
    // Drops the works not started and waits for those under way.
    void Halt();

  private:
    enum class State { queued, running, done };
    struct Slot {
        Work work;
        bool alone = false;
        State state = State::queued;
        WriteFailure failure;
        std::exception_ptr thrown;
    };
    static void Run(Slot& slot);
    // Whether the next queued work may start now.
    bool NextMayStart() const;
    void Serve();

    int threads_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Slot> slots_;  // works whose outcome is not taken, oldest first
    std::size_t started_ = 0; // of them, the ones started: always a leading run
    std::size_t running_ = 0; // started and not done
    bool aloneRunning_ = false;
    bool closed_ = false; // a work failed or threw, or Halt was called: none starts any more
    bool stopping_ = false;
    int idle_ = 0;
    std::vector<std::thread> workers_; // last: started once the rest is there
};

} // namespace pbo
