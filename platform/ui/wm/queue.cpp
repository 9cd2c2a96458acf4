// Message queues: sent messages (also across threads), posted messages, the quit request,
// synthesized WM_PAINT, and the loops that take them.
#include "a11y/a11y.h"
#include "backend/backend.h"
#include "wm/internal.h"
#include "wm/state.h"

#include <chrono>

namespace platform::wm {

namespace backend = platform::backend;

void WakeLocked(ThreadQueue& queue) {
    ++queue.events;
    queue.wake.notify_all();
}

namespace {

// With `lock` held: takes the first message another thread sent to `queue`, runs it with the
// lock released, and hands the result back to the waiting sender. False when none waits.
bool AnswerNextSentLocked(ThreadQueue& queue, Lock& lock) {
    if (queue.incoming.empty()) return false;
    std::shared_ptr<SentMessage> sent = queue.incoming.front();
    queue.incoming.pop_front();
    lock.unlock();
    LRESULT result = CallProc(sent->window, sent->message, sent->wParam, sent->lParam);
    lock.lock();
    sent->result = result;
    sent->done = true;
    if (sent->sender) WakeLocked(*sent->sender);
    return true;
}

// Handles every message other threads sent to this one and wait for; true if there was any.
bool DeliverSent(ThreadQueue& queue) {
    Lock lock(GetState().mutex);
    bool any = false;
    while (AnswerNextSentLocked(queue, lock))
        any = true;
    return any;
}

bool InRange(UINT message, UINT filterMin, UINT filterMax) {
    if (filterMin == 0 && filterMax == 0) return true;
    return message >= filterMin && message <= filterMax;
}

HWND FindInvalidIn(HWND window) {
    Window* w = FindWindowLocked(window);
    if (!w || !(w->style & WS_VISIBLE)) return nullptr;
    if (w->update.right > w->update.left && w->update.bottom > w->update.top) return window;
    for (HWND child : w->children)
        if (HWND found = FindInvalidIn(child)) return found;
    return nullptr;
}

DWORD Now() {
    using namespace std::chrono;
    return DWORD(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// One look at the queue, in the platform's order: sent messages, posted messages (input
// included), the quit request, then paints.
bool PeekOnce(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT remove,
              unsigned long* seen, bool* delivered = nullptr) {
    std::shared_ptr<ThreadQueue> queue = CurrentQueue();
    bool sent = DeliverSent(*queue);
    if (backend::OnBackendThread()) {
        if (backend::Backend* b = backend::Current()) b->Poll();
        a11y::Pump();
        sent = DeliverSent(*queue) || sent;
    }
    if (delivered) *delivered = sent;
    State& state = GetState();
    for (;;) {
        Lock lock(state.mutex);
        bool found = false;
        for (auto it = queue->posted.begin(); it != queue->posted.end(); ++it) {
            if (!InRange(it->message, filterMin, filterMax)) continue;
            if (window && !InSubtreeLocked(window, it->hwnd)) continue;
            *msg = *it;
            if (remove & PM_REMOVE) {
                queue->posted.erase(it);
                lock.unlock();
                NoteMessageTaken(*msg);
            }
            found = true;
            break;
        }
        if (found) return true;
        // Input waiting for a window becomes a message now, after what was queued before it.
        lock.unlock();
        if (RouteNextInput()) {
            DeliverSent(*queue);
            continue;
        }
        lock.lock();
        if (queue->quit && InRange(WM_QUIT, filterMin, filterMax)) {
            *msg = MSG{nullptr, WM_QUIT, WPARAM(queue->quitCode), 0, Now(), state.cursorPos};
            if (remove & PM_REMOVE) queue->quit = false;
            return true;
        }
        if (InRange(WM_PAINT, filterMin, filterMax)) {
            if (HWND invalid = FindInvalidLocked(queue->threadId, window)) {
                *msg = MSG{invalid, WM_PAINT, 0, 0, Now(), state.cursorPos};
                return true;
            }
        }
        if (seen) *seen = queue->events;
        break;
    }
    PresentDirty();
    return false;
}

} // namespace

HWND FindInvalidLocked(DWORD threadId, HWND within) {
    State& state = GetState();
    if (within) {
        Window* w = FindWindowLocked(within);
        return w && w->threadId == threadId ? FindInvalidIn(within) : nullptr;
    }
    for (HWND top : state.topLevels) {
        Window* w = FindWindowLocked(top);
        if (!w || w->threadId != threadId) continue;
        if (HWND found = FindInvalidIn(top)) return found;
    }
    return nullptr;
}

void PresentDirty() {
    backend::Backend* b = backend::Current();
    if (!b) return;
    State& state = GetState();
    std::vector<std::pair<HWND, gdi::Surface*>> dirty;
    {
        Lock lock(state.mutex);
        DWORD me = CurrentThreadId();
        for (HWND top : state.topLevels) {
            Window* w = FindWindowLocked(top);
            if (!w || !w->dirty || w->threadId != me || !w->surface) continue;
            w->dirty = false;
            if (w->style & WS_VISIBLE) dirty.emplace_back(top, w->surface.get());
        }
    }
    // Only this thread destroys its windows, so the surfaces stay while it presents them.
    for (auto& [window, surface] : dirty)
        b->Present(window, *surface);
}

bool WaitMessageFor(MSG* msg, unsigned timeoutMs) {
    using namespace std::chrono;
    auto deadline = steady_clock::now() + milliseconds(timeoutMs);
    std::shared_ptr<ThreadQueue> queue = CurrentQueue();
    State& state = GetState();
    backend::Backend* b = backend::Current();
    // A desktop backend has events of its own to poll; headless input arrives by post.
    bool poll = b && !b->Headless() && backend::OnBackendThread();
    for (;;) {
        unsigned long seen = 0;
        bool delivered = false;
        if (PeekOnce(msg, nullptr, 0, 0, PM_REMOVE, &seen, &delivered)) return true;
        // A sent message may have changed what the caller waits for.
        if (delivered) return false;
        auto now = steady_clock::now();
        if (now >= deadline) return false;
        auto until = poll ? std::min(deadline, now + milliseconds(8)) : deadline;
        Lock lock(state.mutex);
        queue->wake.wait_until(lock, until, [&] { return queue->events != seen; });
    }
}

} // namespace platform::wm

using namespace platform::wm;

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!window) return 0;
    State& state = GetState();
    DWORD me = CurrentThreadId();
    bool sameThread;
    {
        Lock lock(state.mutex);
        Window* w = FindWindowLocked(window);
        if (!w) return 0;
        sameThread = w->threadId == me;
    }
    if (sameThread) return CallProc(window, message, wParam, lParam);

    std::shared_ptr<ThreadQueue> mine = CurrentQueue();
    auto sent = std::make_shared<SentMessage>();
    sent->window = window;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    sent->sender = mine.get();
    Lock lock(state.mutex);
    Window* w = FindWindowLocked(window);
    if (!w) return 0;
    auto target = state.queues.find(w->threadId);
    if (target == state.queues.end() || !target->second->alive) return 0;
    target->second->incoming.push_back(sent);
    WakeLocked(*target->second);
    // While it waits, this thread answers what others send to it, as every wait does.
    while (!sent->done) {
        if (AnswerNextSentLocked(*mine, lock)) continue;
        unsigned long seen = mine->events;
        mine->wake.wait(lock, [&] { return sent->done || mine->events != seen; });
    }
    return sent->result;
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    State& state = GetState();
    std::shared_ptr<ThreadQueue> own = window ? nullptr : CurrentQueue();
    Lock lock(state.mutex);
    ThreadQueue* queue = own.get();
    if (window) {
        Window* w = FindWindowLocked(window);
        if (!w) return FALSE;
        auto it = state.queues.find(w->threadId);
        if (it == state.queues.end() || !it->second->alive) return FALSE;
        queue = it->second.get();
    }
    queue->posted.push_back(MSG{window, message, wParam, lParam, Now(), state.cursorPos});
    WakeLocked(*queue);
    return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
    std::shared_ptr<ThreadQueue> queue = CurrentQueue();
    State& state = GetState();
    Lock lock(state.mutex);
    queue->quit = true;
    queue->quitCode = exitCode;
    WakeLocked(*queue);
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    if (!msg) return FALSE;
    return PeekOnce(msg, window, filterMin, filterMax, remove, nullptr) ? TRUE : FALSE;
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
    if (!msg) return -1;
    if (window && !IsWindow(window)) return -1;
    std::shared_ptr<ThreadQueue> queue = CurrentQueue();
    State& state = GetState();
    for (;;) {
        unsigned long seen = 0;
        if (PeekOnce(msg, window, filterMin, filterMax, PM_REMOVE, &seen))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        backend::Backend* b = backend::Current();
        bool poll = b && !b->Headless() && backend::OnBackendThread();
        Lock lock(state.mutex);
        if (poll)
            queue->wake.wait_for(lock, std::chrono::milliseconds(8),
                                 [&] { return queue->events != seen; });
        else
            queue->wake.wait(lock, [&] { return queue->events != seen; });
    }
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    // Key messages carry the character they type where the scan code would be.
    BYTE character = BYTE((msg->lParam >> 16) & 0xFF);
    if (!character) return FALSE;
    std::shared_ptr<ThreadQueue> queue = CurrentQueue();
    State& state = GetState();
    Lock lock(state.mutex);
    MSG out = *msg;
    out.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    out.wParam = character;
    queue->posted.push_front(out);
    WakeLocked(*queue);
    return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    if (!msg || !msg->hwnd || !IsOwnThread(msg->hwnd)) return 0;
    LRESULT result = CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    if (msg->message == WM_PAINT) {
        // A procedure that did not paint must not be asked again and again.
        State& state = GetState();
        Lock lock(state.mutex);
        if (Window* w = FindWindowLocked(msg->hwnd)) {
            w->update = RECT{0, 0, 0, 0};
            w->erase = false;
        }
    }
    return result;
}
