// The shared state, the handle table, per-thread queues and window geometry.
#include "wm/state.h"

#include <algorithm>
#include <cctype>

namespace platform::wm {

// The local static is made once even when several threads come here first, so no lock is needed to
// call this, only to use what it returns.
State& GetState() {
    static State* state = new State; // never destroyed: threads may outlive static teardown
    return *state;
}

// The table owns the window, so the pointer holds only while the lock does. Code that lets go of
// the lock looks the handle up again, as SendMessageA does before it queues.
Window* FindWindowLocked(HWND window) {
    State& state = GetState();
    auto it = state.windows.find(reinterpret_cast<uintptr_t>(window));
    return it == state.windows.end() ? nullptr : it->second.get();
}

HWND OwnThreadWindowLocked(HWND window) {
    Window* w = FindWindowLocked(window);
    return w && w->threadId == CurrentThreadId() ? window : nullptr;
}

DWORD CurrentThreadId() {
    return GetCurrentThreadId();
}

namespace {

// Owns the thread's queue; at thread exit the queue dies and every send still waiting on it
// is released with 0.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder() {
        if (!queue) return;
        State& state = GetState();
        Lock lock(state.mutex);
        // These steps share one lock with SendMessageA's lookup: a sender has either queued its
        // message already and is released here, or looks later and finds no queue. None is left
        // waiting.
        queue->alive = false;
        ReleaseSendsLocked(*queue, nullptr);
        // The holder's own reference outlives this erase, so the queue is not destroyed while the
        // lock is held.
        state.queues.erase(queue->threadId);
    }
};

thread_local QueueHolder t_queue;

} // namespace

// Only the first call on a thread takes the lock, which is not recursive, so callers get their
// queue before they lock, as PostMessageA does.
std::shared_ptr<ThreadQueue> CurrentQueue() {
    if (t_queue.queue) return t_queue.queue;
    auto queue = std::make_shared<ThreadQueue>();
    queue->threadId = CurrentThreadId();
    State& state = GetState();
    Lock lock(state.mutex);
    state.queues[queue->threadId] = queue;
    t_queue.queue = queue;
    return queue;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast matters: tolower is undefined for negative values, which a plain char above 127 may
    // have.
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A window narrower than its frame gets an empty client area, not a negative one: 6 wide with 4 on
// each side gives -2, clamped to 0.
RECT ClientRectLocked(const Window& window) {
    LONG width = window.rect.right - window.rect.left - window.frame.left - window.frame.right;
    LONG height = window.rect.bottom - window.rect.top - window.frame.top - window.frame.bottom;
    return RECT{0, 0, std::max<LONG>(width, 0), std::max<LONG>(height, 0)};
}

// A child's rectangle is relative to its parent's client area, so the origins add up to the
// top-level window. One at (100, 50) with a frame of 4 and 24 has its client at (104, 74); a
// frameless child at (10, 20) in it gives (114, 94).
POINT ClientOriginOnScreen(const Window& window) {
    POINT origin{window.rect.left + window.frame.left, window.rect.top + window.frame.top};
    if (window.style & WS_CHILD) {
        if (Window* parent = FindWindowLocked(window.parent)) {
            POINT base = ClientOriginOnScreen(*parent);
            origin.x += base.x;
            origin.y += base.y;
        }
    }
    return origin;
}

RECT ClientRectOnScreenLocked(const Window& window) {
    POINT o = ClientOriginOnScreen(window);
    RECT client = ClientRectLocked(window);
    return RECT{o.x, o.y, o.x + client.right, o.y + client.bottom};
}

POINT WindowOriginInSurface(const Window& window) {
    // The surface starts at the client area's corner, so a top-level window's own corner lies
    // outside it: a frame of 4 and 24 gives (-4, -24).
    if (!(window.style & WS_CHILD)) return POINT{-window.frame.left, -window.frame.top};
    Window* parent = FindWindowLocked(window.parent);
    POINT base = parent ? ClientOriginInSurface(*parent) : POINT{0, 0};
    return POINT{base.x + window.rect.left, base.y + window.rect.top};
}

// Climbs by turns with WindowOriginInSurface, one parent at a time, until a top-level window ends
// it with (0, 0).
POINT ClientOriginInSurface(const Window& window) {
    if (!(window.style & WS_CHILD)) return POINT{0, 0};
    POINT origin = WindowOriginInSurface(window);
    return POINT{origin.x + window.frame.left, origin.y + window.frame.top};
}

Window* TopLevelOf(Window* window) {
    while (window && (window->style & WS_CHILD))
        window = FindWindowLocked(window->parent);
    return window;
}

namespace {

RECT Intersect(RECT a, RECT b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet come out empty rather than inverted: 0 to 10 and 20 to 30 give
    // left 20 and right 10, which becomes 20.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

} // namespace

RECT VisibleClipInSurface(const Window& window, bool wholeWindow) {
    RECT area;
    if (wholeWindow) {
        POINT o = WindowOriginInSurface(window);
        area = RECT{o.x, o.y, o.x + (window.rect.right - window.rect.left),
                    o.y + (window.rect.bottom - window.rect.top)};
    } else {
        POINT o = ClientOriginInSurface(window);
        RECT client = ClientRectLocked(window);
        area = RECT{o.x, o.y, o.x + client.right, o.y + client.bottom};
    }
    // Each ancestor cuts the area to its client area, even when the whole window was asked for,
    // and the surface's size cuts it last. A child whose parent is gone shows nothing. Siblings on
    // top are not taken out.
    if (window.style & WS_CHILD) {
        if (Window* parent = FindWindowLocked(window.parent))
            area = Intersect(area, VisibleClipInSurface(*parent, false));
        else
            area = RECT{0, 0, 0, 0};
    } else if (window.surface) {
        area = Intersect(area, RECT{0, 0, window.surface->width, window.surface->height});
    }
    return area;
}

bool InSubtreeLocked(HWND root, HWND window) {
    for (Window* w = FindWindowLocked(window); w;) {
        if (w->handle == root) return true;
        // Only parents are followed: an owned top-level window is not inside its owner.
        if (!(w->style & WS_CHILD)) return false;
        w = FindWindowLocked(w->parent);
    }
    return false;
}

bool IsVisibleLocked(const Window& window) {
    const Window* w = &window;
    while (w) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (!(w->style & WS_CHILD)) return true;
        w = FindWindowLocked(w->parent);
    }
    return false;
}

// Takes the lock itself, so it must not be called with it held. The flag goes on the top-level
// window, which has the surface, and PresentDirty clears it.
void MarkDirty(HWND window) {
    State& state = GetState();
    Lock lock(state.mutex);
    if (Window* top = TopLevelOf(FindWindowLocked(window))) top->dirty = true;
}

} // namespace platform::wm
