// Invalidation and the device contexts of windows: every window draws into the picture of
// its top-level window, at its own origin and clipped to what of it is visible.
#include "wm/internal.h"
#include "wm/state.h"

#include <algorithm>
#include <set>

namespace platform::wm {

namespace {

// Gathers what needs repainting and hands out the contexts that repaint it. Invalid areas build up
// as one bounding rectangle per window, in client coordinates; BeginPaint takes that rectangle,
// clears it and clips drawing to it, and UpdateWindow forces this to happen at once. Contexts draw
// into the surface of the top-level window and stay listed in WindowDcs until ReleaseDC destroys
// them. The state lock guards the update rectangles and that list, and is let go before a message
// is dispatched.
RECT Intersect(RECT a, RECT b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Right and bottom are exclusive, so spans 0..10 and 10..20 share no pixel and give the zero
    // rectangle.
    if (r.right <= r.left || r.bottom <= r.top) return RECT{0, 0, 0, 0};
    return r;
}

bool Empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// The bounding box, which may cover more than both: {10,10,20,20} and {50,50,60,60} give
// {10,10,60,60}. Empty inputs are passed over, or a zero rectangle would stretch the result to the
// origin.
RECT Union(RECT a, RECT b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

RECT Offset(RECT r, LONG dx, LONG dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// `area` in the window's client coordinates. A parent's paint covers its children, so the
// children under the area are invalidated with it.
void InvalidateLocked(Window& window, RECT area, bool erase) {
    RECT client = ClientRectLocked(window);
    area = Intersect(area, client);
    // Also ends the recursion and avoids waking a thread that has nothing to paint.
    if (Empty(area)) return;
    window.update = Union(window.update, area);
    // Once asked for, erasing stays due until BeginPaint, even if later calls do not ask for it.
    window.erase = window.erase || erase;
    State& state = GetState();
    auto queue = state.queues.find(window.threadId);
    if (queue != state.queues.end()) WakeLocked(*queue->second);
    for (HWND child : window.children) {
        Window* c = FindWindowLocked(child);
        if (!c || !(c->style & WS_VISIBLE)) continue;
        // The child's frame is drawn with its client area, so any overlap repaints it whole.
        if (!Empty(Intersect(area, c->rect))) InvalidateLocked(*c, ClientRectLocked(*c), true);
    }
}

// Contexts handed out and not yet released; use it with the state lock held.
std::set<HDC>& WindowDcs() {
    static std::set<HDC> dcs;
    return dcs;
}

// COLORREF keeps red in the low byte while the surface wants it high: 0x0080FF becomes 0xFF8000.
uint32_t Pixel(COLORREF c) {
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

void FillSurface(gdi::Surface& s, RECT r, RECT clip, uint32_t color) {
    // Clipping to the surface as well keeps the pixel index below inside the buffer.
    r = Intersect(Intersect(r, clip), RECT{0, 0, s.width, s.height});
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x)
            s.pixels[size_t(y) * size_t(s.width) + size_t(x)] = color;
}

// The frame of a child: one black line for WS_BORDER, the sunken edge for WS_EX_CLIENTEDGE.
void DrawChildFrame(const Window& w, gdi::Surface& s) {
    if (!(w.style & WS_CHILD) || (w.frame.left == 0 && w.frame.top == 0)) return;
    POINT o = WindowOriginInSurface(w);
    RECT r{o.x, o.y, o.x + (w.rect.right - w.rect.left), o.y + (w.rect.bottom - w.rect.top)};
    RECT clip = VisibleClipInSurface(w, true);
    // One-pixel outline. Bottom and right are drawn last, so they own the top-right and
    // bottom-left corners.
    auto edge = [&](RECT box, uint32_t topLeft, uint32_t bottomRight) {
        FillSurface(s, RECT{box.left, box.top, box.right, box.top + 1}, clip, topLeft);
        FillSurface(s, RECT{box.left, box.top, box.left + 1, box.bottom}, clip, topLeft);
        FillSurface(s, RECT{box.left, box.bottom - 1, box.right, box.bottom}, clip, bottomRight);
        FillSurface(s, RECT{box.right - 1, box.top, box.right, box.bottom}, clip, bottomRight);
    };
    // The sunken edge takes two pixels on each side and a border goes inside it: on a 100x20 child
    // the black line outlines the inner 96x16.
    if (w.exStyle & WS_EX_CLIENTEDGE) {
        edge(r, Pixel(GetSysColor(COLOR_BTNSHADOW)), Pixel(GetSysColor(COLOR_BTNHIGHLIGHT)));
        r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        edge(r, Pixel(GetSysColor(COLOR_3DDKSHADOW)), Pixel(GetSysColor(COLOR_3DLIGHT)));
        r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    if (w.style & WS_BORDER) {
        uint32_t black = Pixel(GetSysColor(COLOR_WINDOWFRAME));
        edge(r, black, black);
    }
}

HDC WindowDc(HWND window, bool wholeWindow) {
    State& state = GetState();
    gdi::Surface* surface = nullptr;
    POINT origin{};
    RECT clip{};
    if (!WithWindow(window, false, [&](Window& w) {
            Window* top = TopLevelOf(&w);
            if (!top || !top->surface) return false;
            surface = top->surface.get();
            origin = wholeWindow ? WindowOriginInSurface(w) : ClientOriginInSurface(w);
            // A hidden window still gets a context, but with an empty clip, so nothing drawn
            // reaches the surface.
            clip = IsVisibleLocked(w) ? VisibleClipInSurface(w, wholeWindow) : RECT{0, 0, 0, 0};
            return true;
        }))
        return nullptr;
    HDC dc = gdi::CreateSurfaceDC(surface, origin, clip);
    if (dc) {
        Lock lock(state.mutex);
        WindowDcs().insert(dc);
    }
    return dc;
}

} // namespace

} // namespace platform::wm

using namespace platform::wm;
namespace gdi = platform::gdi;

BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    State& state = GetState();
    Lock lock(state.mutex);
    // A null window invalidates every top-level window whole, with erasing, whatever `rect` and
    // `erase` say.
    if (!window) {
        for (HWND top : state.topLevels)
            if (Window* w = FindWindowLocked(top)) InvalidateLocked(*w, ClientRectLocked(*w), true);
        return TRUE;
    }
    Window* w = FindWindowLocked(window);
    if (!w) return FALSE;
    InvalidateLocked(*w, rect ? *rect : ClientRectLocked(*w), erase != FALSE);
    return TRUE;
}

// Looks for one invalid window at a time, because each paint may validate or invalidate others.
// The lock covers only the search, since the window procedure takes it again through BeginPaint.
// The loop is bounded because a procedure that never calls BeginPaint leaves its window invalid.
BOOL WINAPI UpdateWindow(HWND window) {
    if (!IsWindow(window) || !IsOwnThread(window)) return FALSE;
    // The window, then whatever of its children needs it, before the queue gets to them.
    for (int guard = 0; guard < 1000; ++guard) {
        HWND invalid;
        {
            State& state = GetState();
            Lock lock(state.mutex);
            invalid = FindInvalidLocked(CurrentThreadId(), window);
        }
        if (!invalid) break;
        MSG msg{invalid, WM_PAINT, 0, 0, 0, {0, 0}};
        DispatchMessageA(&msg);
    }
    return TRUE;
}

HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint) {
    if (!paint) return nullptr;
    *paint = PAINTSTRUCT{};
    State& state = GetState();
    gdi::Surface* surface = nullptr;
    POINT origin{};
    RECT clip{}, update{};
    bool erase = false;
    if (!WithWindow(window, false, [&](Window& w) {
            if (w.threadId != CurrentThreadId()) return false;
            Window* top = TopLevelOf(&w);
            if (!top || !top->surface) return false;
            surface = top->surface.get();
            update = w.update;
            erase = w.erase;
            // Cleared before any drawing, so an area invalidated while the window paints is kept
            // for another WM_PAINT.
            w.update = RECT{0, 0, 0, 0};
            w.erase = false;
            origin = ClientOriginInSurface(w);
            bool visible = IsVisibleLocked(w);
            // The update area is moved from client to surface coordinates before clipping: with
            // the client origin at (10,30), {0,0,50,20} becomes {10,30,60,50}.
            clip = visible ? Intersect(VisibleClipInSurface(w, false),
                                       Offset(update, origin.x, origin.y))
                           : RECT{0, 0, 0, 0};
            // The context's clip leaves out the frame, so the frame is drawn straight to the
            // surface here.
            if (visible) DrawChildFrame(w, *surface);
            return true;
        }))
        return nullptr;
    HDC dc = gdi::CreateSurfaceDC(surface, origin, clip);
    if (!dc) return nullptr;
    {
        Lock lock(state.mutex);
        WindowDcs().insert(dc);
    }
    paint->hdc = dc;
    paint->rcPaint = update;
    paint->fErase = TRUE;
    // The handler gets the same context, already clipped to the update area, so erasing cannot
    // touch anything outside it.
    if (erase) paint->fErase = SendMessageA(window, WM_ERASEBKGND, WPARAM(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (!paint) return FALSE;
    ReleaseDC(window, paint->hdc);
    return TRUE;
}

HDC WINAPI GetDC(HWND window) {
    if (!window) {
        // The screen: a context that measures and draws nowhere.
        static gdi::Surface screen{1, 1, std::vector<uint32_t>(1)};
        HDC dc = gdi::CreateSurfaceDC(&screen, POINT{0, 0}, RECT{0, 0, 0, 0});
        State& state = GetState();
        Lock lock(state.mutex);
        if (dc) WindowDcs().insert(dc);
        return dc;
    }
    return WindowDc(window, false);
}

HDC WINAPI GetWindowDC(HWND window) {
    return WindowDc(window, true);
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
    State& state = GetState();
    {
        Lock lock(state.mutex);
        // Removing the entry first, under the lock, lets only one release of a context go on to
        // destroy it; a second one, or an unknown handle, returns 0.
        if (!WindowDcs().erase(dc)) return 0;
    }
    gdi::DestroySurfaceDC(dc);
    // Marked only once drawing through the context is over; a screen context released with a null
    // window has nothing to mark.
    if (window) MarkDirty(window);
    return 1;
}
