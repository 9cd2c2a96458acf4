// Message queues: sent messages (also across threads), posted messages, the quit request,
// synthesized WM_PAINT, and the loops that take them.
#include "backend/backend.h"
#include "wm/internal.h"
#include "wm/state.h"

#include <algorithm>
#include <chrono>

namespace platform::wm {

namespace backend = platform::backend;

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

using Clock = std::chrono::steady_clock;

// A look at the queue that need not wait looks at the display at most this often: a loop
// that peeks between pieces of work (progress) then costs the work next to nothing.
constexpr auto kLookInterval = std::chrono::milliseconds(1);

// Painting keeps to the display's frames: invalid windows are painted, and changed pictures
// shown, once a frame at most, when the queue has nothing else. Per thread, as its windows.
struct Frames {
    Clock::time_point next{};     // when the next frame may be painted and shown
    Clock::time_point lastLook{}; // when this thread last looked at the display
};
thread_local Frames t_frames;

std::chrono::milliseconds FrameInterval() {
    backend::Backend* b = backend::Current();
    return std::chrono::milliseconds(b ? b->FrameIntervalMs() : 0);
}

bool FrameDue(Clock::time_point now) {
    return FrameInterval().count() == 0 || now >= t_frames.next;
}

// With the lock held: a window of this thread needs painting or showing.
bool FramePendingLocked(DWORD threadId) {
    State& state = GetState();
    if (FindInvalidLocked(threadId, nullptr)) return true;
    for (HWND top : state.topLevels) {
        Window* w = FindWindowLocked(top);
        if (w && w->dirty && w->threadId == threadId && (w->style & WS_VISIBLE)) return true;
    }
    return false;
}

// How long to sleep at most so as to paint the next frame in time: -1 when nothing waits for
// one, or when the frame is due already (what the queue could paint, it has painted).
int MsUntilFrame() {
    if (FrameInterval().count() == 0) return -1;
    auto now = Clock::now();
    if (now >= t_frames.next) return -1;
    {
        State& state = GetState();
        Lock lock(state.mutex);
        if (!FramePendingLocked(CurrentThreadId())) return -1;
    }
    using namespace std::chrono;
    return int(duration_cast<milliseconds>(t_frames.next - now).count()) + 1;
}

int Earliest(int a, int b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

// Sleeps until something for this thread may have come (its event count moved past `seen`),
// the next frame is due, or `timeoutMs` passed (-1: no limit).
void Sleep(ThreadQueue& queue, unsigned long seen, int timeoutMs) {
    timeoutMs = Earliest(timeoutMs, MsUntilFrame());
    if (backend::OnBackendThread()) {
        WaitForEvents(queue, seen, timeoutMs);
        return;
    }
    Lock lock(GetState().mutex);
    auto moved = [&] { return queue.events != seen; };
    if (timeoutMs < 0)
        queue.wake.wait(lock, moved);
    else
        queue.wake.wait_for(lock, std::chrono::milliseconds(timeoutMs), moved);
}

DWORD Now() {
    using namespace std::chrono;
    return DWORD(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// One look at the queue, in the platform's order: sent messages, posted messages (input
// included), the quit request, then paints. `look` makes it read the display whenever;
// otherwise it does so at most once in kLookInterval.
bool PeekOnce(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT remove,
              unsigned long* seen, bool* delivered = nullptr, bool look = false) {
    std::shared_ptr<ThreadQueue> queue = CurrentQueue();
    bool sent = DeliverSent(*queue);
    Clock::time_point now = Clock::now();
    if (backend::OnBackendThread() && (look || now - t_frames.lastLook >= kLookInterval)) {
        t_frames.lastLook = now;
        if (backend::Backend* b = backend::Current()) b->Poll();
        if (HaveEventSources()) WaitForEvents(*queue, 0, 0);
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
        if (InRange(WM_PAINT, filterMin, filterMax) && FrameDue(now)) {
            if (HWND invalid = FindInvalidLocked(queue->threadId, window)) {
                *msg = MSG{invalid, WM_PAINT, 0, 0, Now(), state.cursorPos};
                return true;
            }
        }
        if (seen) *seen = queue->events;
        break;
    }
    if (FrameDue(now) && PresentDirty()) t_frames.next = now + FrameInterval();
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

bool PresentDirty() {
    backend::Backend* b = backend::Current();
    if (!b) return false;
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
    return !dirty.empty();
}

bool WaitMessageFor(MSG* msg, unsigned timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::shared_ptr<ThreadQueue> queue = CurrentQueue();
    for (;;) {
        unsigned long seen = 0;
        bool delivered = false;
        if (PeekOnce(msg, nullptr, 0, 0, PM_REMOVE, &seen, &delivered, true)) return true;
        // A sent message may have changed what the caller waits for.
        if (delivered) return false;
        int left = -1;
        if (timeoutMs != INFINITE) {
            auto now = Clock::now();
            if (now >= deadline) return false;
            using namespace std::chrono;
            left = int(duration_cast<milliseconds>(deadline - now).count()) + 1;
        }
        Sleep(*queue, seen, left);
    }
}

void ReleaseSendsLocked(ThreadQueue& queue, HWND window) {
    auto& incoming = queue.incoming;
    for (auto sent = incoming.begin(); sent != incoming.end();) {
        if (window && (*sent)->window != window) {
            ++sent;
            continue;
        }
        (*sent)->result = 0;
        (*sent)->done = true;
        if ((*sent)->sender) WakeLocked(*(*sent)->sender);
        sent = incoming.erase(sent);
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
    for (;;) {
        unsigned long seen = 0;
        if (PeekOnce(msg, window, filterMin, filterMax, PM_REMOVE, &seen, nullptr, true))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        Sleep(*queue, seen, -1);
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
