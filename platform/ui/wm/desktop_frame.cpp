// Top-level windows on a desktop whose window manager draws their frames: the frame it
// reports replaces the classic one.
#include "backend/backend.h"
#include "wm/internal.h"
#include "wm/state.h"

namespace platform::wm {

namespace backend = platform::backend;

namespace {

struct Placed {
    bool moved = false;
    RECT client{}; // on the screen
};

// With the lock held: moves the top-level window so its window rectangle starts at `topLeft`.
Placed MoveLocked(Window& w, POINT topLeft) {
    Placed placed;
    LONG width = w.rect.right - w.rect.left, height = w.rect.bottom - w.rect.top;
    RECT rect{topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height};
    placed.moved = rect.left != w.rect.left || rect.top != w.rect.top;
    w.rect = rect;
    placed.client = ClientRectOnScreenLocked(w);
    return placed;
}

void Tell(HWND window, const Placed& placed, bool notify) {
    if (!placed.moved) return;
    if (backend::Backend* b = backend::Current()) b->WindowPlaced(window, placed.client);
    if (notify) CallProc(window, WM_MOVE, 0, MAKELPARAM(placed.client.left, placed.client.top));
}

} // namespace

void SetDesktopFrame(HWND window, RECT frame, bool notify) {
    Placed placed;
    if (!WithWindow(window, false, [&](Window& w) {
            if (w.style & WS_CHILD) return false;
            RECT old = w.frame;
            if (old.left == frame.left && old.top == frame.top && old.right == frame.right &&
                old.bottom == frame.bottom)
                return false;
            // The client area keeps its size: the program laid it out.
            RECT client = ClientRectLocked(w);
            RECT before = w.rect;
            w.frame = frame;
            LONG width = client.right + frame.left + frame.right;
            LONG height = client.bottom + frame.top + frame.bottom;
            POINT topLeft{before.left, before.top};
            if (w.centred) {
                topLeft.x = w.centre.x - width / 2;
                topLeft.y = w.centre.y - height / 2;
            }
            w.rect = RECT{before.left, before.top, before.left + width, before.top + height};
            placed = MoveLocked(w, topLeft);
            placed.moved = true; // the client area moved within the window rectangle
            return true;
        }))
        return;
    Tell(window, placed, notify);
}

void PlaceTopLevel(HWND window, POINT topLeft) {
    Placed placed;
    if (!WithWindow(window, false, [&](Window& w) {
            if (w.style & WS_CHILD) return false;
            placed = MoveLocked(w, topLeft);
            return true;
        }))
        return;
    Tell(window, placed, false);
}

} // namespace platform::wm
