// Threads that can be waited on, sleeping, and the atomic operations.
//
// There is no way to stop a thread from outside: a thread ends when its routine returns.
#include "internal.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <sched.h>
#include <thread>
#include <unistd.h>

namespace sys {
namespace {

// What the thread and its handle share: the handle may be closed before the thread ends, or
// the thread may end before anyone waits.
struct ThreadState {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    bool started = false;
    DWORD id = 0;
};

struct ThreadObject : KernelObject {
    static constexpr ObjectKind kKind = ObjectKind::Thread;
    ThreadObject() : KernelObject(kKind) {}
    ~ThreadObject() override {
        // Closing the handle lets the thread run on by itself.
        if (thread.joinable()) thread.detach();
    }
    std::shared_ptr<ThreadState> state = std::make_shared<ThreadState>();
    std::thread thread;
};

void Run(std::shared_ptr<ThreadState> state, LPTHREAD_START_ROUTINE start, LPVOID parameter) {
    {
        std::lock_guard<std::mutex> guard(state->lock);
        state->id = static_cast<DWORD>(::gettid());
        state->started = true;
    }
    state->ended.notify_all();
    try {
        start(parameter);
    } catch (...) {
        // A routine that throws ends its thread, not the program.
    }
    {
        std::lock_guard<std::mutex> guard(state->lock);
        state->done = true;
    }
    state->ended.notify_all();
}

} // namespace
} // namespace sys

using namespace sys;

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES security, size_t stackSize,
                           LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                           LPDWORD threadId) {
    return Guarded<HANDLE>(nullptr, [&]() -> HANDLE {
        if (!start) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        auto object = std::make_shared<ThreadObject>();
        const auto state = object->state;
        try {
            object->thread = std::thread(Run, state, start, parameter);
        } catch (const std::system_error&) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        {
            // The identifier is known once the thread runs.
            std::unique_lock<std::mutex> guard(state->lock);
            state->ended.wait(guard, [&] { return state->started; });
            if (threadId) *threadId = state->id;
        }
        HANDLE handle = AddObject(object);
        return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
    });
}

DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return Guarded<DWORD>(WAIT_FAILED, [&]() -> DWORD {
        const auto thread = Lookup<ThreadObject>(handle);
        if (!thread) return WAIT_FAILED;
        ThreadState& state = *thread->state;
        std::unique_lock<std::mutex> guard(state.lock);
        if (milliseconds == INFINITE) {
            state.ended.wait(guard, [&] { return state.done; });
            return WAIT_OBJECT_0;
        }
        return state.ended.wait_for(guard, std::chrono::milliseconds(milliseconds),
                                    [&] { return state.done; })
                   ? WAIT_OBJECT_0
                   : WAIT_TIMEOUT;
    });
}

DWORD WINAPI GetCurrentThreadId(void) {
    return static_cast<DWORD>(::gettid());
}

DWORD WINAPI GetCurrentProcessId(void) {
    return static_cast<DWORD>(::getpid());
}

void WINAPI Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        ::sched_yield();
        return;
    }
    struct timespec rest = {static_cast<time_t>(milliseconds / 1000),
                            static_cast<long>(milliseconds % 1000) * 1000000L};
    while (::nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
}

LONG WINAPI InterlockedIncrement(LONG volatile* value) {
    return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}

LONG WINAPI InterlockedDecrement(LONG volatile* value) {
    return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}

LONG WINAPI InterlockedExchange(LONG volatile* target, LONG value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
