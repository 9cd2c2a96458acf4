// Windows: creation and destruction, window data, properties, texts, visibility, geometry.
#include "a11y/a11y.h"
#include "backend/backend.h"
#include "wm/internal.h"
#include "wm/state.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <unistd.h>

namespace platform::wm {

namespace {

// Keeps the records of windows in the shared state and carries them from creation to destruction.
// Calls find a window by its handle under the state's lock and copy out what they need. Procedures
// are then called with the lock released, so a handler can call back into these functions. A
// handler may also destroy its window, so several calls look the handle up again after a message.
// The variable here hands a dialog procedure from SetPendingDialogProc to the next CreateWindowExA
// on the same thread.
thread_local DLGPROC t_pendingDialogProc = nullptr;

void ResizeSurface(Window& window);

} // namespace

// Widths of the frame around the client area. Top-level frames are drawn by the desktop (or
// not at all, headless); the sizes are the classic ones so window and client sizes differ as
// programs expect.
RECT FrameFor(DWORD style, DWORD exStyle, bool dialog) {
    // A top-level window with WS_THICKFRAME and WS_CAPTION gets border 4 and caption 18, so the
    // result is {4, 22, 4, 4}: the caption adds to the top only.
    int border = 0, caption = 0;
    if (style & WS_CHILD) {
        // The two child borders add up, so a child with both has 3 on each side. A child never
        // gets a caption here.
        if (exStyle & WS_EX_CLIENTEDGE) border += 2;
        if (style & WS_BORDER) border += 1;
    } else {
        if (style & WS_THICKFRAME)
            border = 4;
        else if ((style & WS_DLGFRAME) || (dialog && (style & DS_MODALFRAME)))
            border = 3;
        else if (style & WS_BORDER)
            border = 1;
        // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is
        // compared. A plain non-zero test would give a caption to a window that has only a thin
        // border.
        if ((style & WS_CAPTION) == WS_CAPTION) caption = 18;
    }
    return RECT{border, border + caption, border, border};
}

namespace {

void ResizeSurface(Window& window) {
    // Children get no surface of their own; only top-level windows do.
    if (window.style & WS_CHILD) return;
    RECT client = ClientRectLocked(window);
    if (!window.surface) window.surface = std::make_unique<gdi::Surface>();
    gdi::Surface& s = *window.surface;
    // An unchanged size keeps the pixels already drawn. Any other size refills the whole surface
    // below, so the old content is lost and has to be painted again.
    if (s.width == client.right && s.height == client.bottom) return;
    s.width = client.right;
    s.height = client.bottom;
    s.pixels.assign(size_t(s.width) * size_t(s.height), 0x00D4D0C8);
}

// Needs the lock held. Appends the window before its descendants, and DestroyWindow relies on that
// order for its messages. A handle that is no longer found is left out along with what lay below
// it.
void CollectSubtree(HWND window, std::vector<HWND>* out) {
    Window* w = FindWindowLocked(window);
    if (!w) return;
    out->push_back(window);
    for (HWND child : w->children)
        CollectSubtree(child, out);
}

// The data a window keeps under a property name (case-blind), or null; `remove` also drops
// the property.
HANDLE FindProp(HWND window, LPCSTR name, bool remove) {
    // A resource-integer name is a number in a pointer's place, so it must be turned away before
    // Lower reads it as a string.
    if (!name || IS_INTRESOURCE(name)) return nullptr;
    return WithWindow(window, HANDLE(nullptr), [&](Window& w) -> HANDLE {
        auto it = w.props.find(Lower(name));
        if (it == w.props.end()) return nullptr;
        // The value is copied out first because erasing the entry invalidates the iterator. The
        // data itself is not freed; it stays the caller's to deal with.
        HANDLE data = it->second;
        if (remove) w.props.erase(it);
        return data;
    });
}

// Moves `point` by where the window's client area lies on the screen: from client to screen
// coordinates, or back. False for a null point or a destroyed window.
BOOL ShiftByClientOrigin(HWND window, LPPOINT point, bool toScreen) {
    if (!point) return FALSE;
    return WithWindow(window, FALSE, [&](const Window& w) {
        POINT origin = ClientOriginOnScreen(w);
        if (toScreen) {
            point->x += origin.x;
            point->y += origin.y;
        } else {
            point->x -= origin.x;
            point->y -= origin.y;
        }
        return TRUE;
    });
}

} // namespace

void SetPendingDialogProc(DLGPROC proc) {
    // The value is per thread and holds one procedure: a second call before a window is created
    // replaces the first.
    t_pendingDialogProc = proc;
}

bool InSubtree(HWND root, HWND window) {
    State& state = GetState();
    Lock lock(state.mutex);
    return InSubtreeLocked(root, window);
}

HWND RootOf(HWND window) {
    return WithWindow(window, HWND(nullptr), [](Window& w) {
        Window* top = TopLevelOf(&w);
        return top ? top->handle : nullptr;
    });
}

std::vector<HWND> ChildrenOf(HWND window) {
    // Gives a copy, so the caller can walk it without the lock while windows come and go. A handle
    // in it may be dead by the time it is used.
    return WithWindow(window, std::vector<HWND>(), [](const Window& w) { return w.children; });
}

DWORD StyleOf(HWND window) {
    return WithWindow(window, DWORD(0), [](const Window& w) { return w.style; });
}

bool IsOwnThread(HWND window) {
    State& state = GetState();
    Lock lock(state.mutex);
    return OwnThreadWindowLocked(window) != nullptr;
}

bool IsDialogWindow(HWND window) {
    return WithWindow(window, false, [](const Window& w) { return w.isDialog; });
}

std::vector<HWND> TopLevelWindows() {
    Lock lock(GetState().mutex);
    return GetState().topLevels;
}

HWND EnabledPopupOf(HWND window) {
    State& state = GetState();
    Lock lock(state.mutex);
    // Walks the list from the back, so of several visible, enabled windows with this owner the one
    // latest in the list wins. Only direct ownership counts, not an owner's owner.
    for (auto it = state.topLevels.rbegin(); it != state.topLevels.rend(); ++it) {
        Window* w = FindWindowLocked(*it);
        if (w && w->owner == window && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED))
            return *it;
    }
    return nullptr;
}

LRESULT CallProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only the pointer is read under the lock; the call happens after its release. A procedure
    // replaced through SetWindowLongPtrA therefore takes effect from the next message, and a
    // destroyed window gives 0.
    WNDPROC proc = WithWindow(window, WNDPROC(nullptr), [](const Window& w) { return w.proc; });
    if (!proc) return 0;
    // A procedure's exception must not unwind through the loops and the lock-free paths
    // above it: the message counts as handled with 0.
    try {
        return proc(window, message, wParam, lParam);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "window procedure failed on message 0x%04x: %s\n", message, e.what());
    } catch (...) {
        std::fprintf(stderr, "window procedure failed on message 0x%04x\n", message);
    }
    return 0;
}

} // namespace platform::wm

using namespace platform::wm;
namespace backend = platform::backend;

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menuOrId,
                            HINSTANCE instance, LPVOID param) {
    EnsureStarted();
    DLGPROC dialogProc = t_pendingDialogProc;
    // Cleared before anything can fail and before any message is sent, so neither a later window
    // nor one created inside this window's WM_CREATE can pick up the procedure by mistake.
    t_pendingDialogProc = nullptr;
    std::shared_ptr<WindowClass> cls = FindClass(className);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    CurrentQueue();
    State& state = GetState();
    HWND handle;
    bool topLevel = !(style & WS_CHILD);
    {
        Lock lock(state.mutex);
        Window* parentWindow = FindWindowLocked(parent);
        // A child must have a living parent. A top-level window may come without one and then
        // simply has no owner.
        if (!topLevel && !parentWindow) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        auto window = std::make_unique<Window>();
        // Handles are taken from the counter under the lock, so two threads creating windows at
        // once cannot get the same one.
        handle = reinterpret_cast<HWND>(state.nextHandle);
        state.nextHandle += 4;
        window->handle = handle;
        window->threadId = CurrentThreadId();
        window->windowClass = cls;
        window->proc = cls->proc;
        window->style = style;
        window->exStyle = exStyle;
        window->instance = instance;
        window->isDialog = Lower(cls->name) == "#32770";
        window->extra.assign(size_t(cls->windowExtra), 0);
        // The procedure is stored only if the class reserved room for it: with 8-byte pointers and
        // DWLP_DLGPROC at 8, that takes 16 extra bytes. It is in place before WM_NCCREATE, so the
        // first message can already find it.
        if (window->isDialog && dialogProc &&
            window->extra.size() >= DWLP_DLGPROC + sizeof(LONG_PTR)) {
            LONG_PTR value = reinterpret_cast<LONG_PTR>(dialogProc);
            std::memcpy(window->extra.data() + DWLP_DLGPROC, &value, sizeof value);
        }
        if (topLevel) {
            // An owner is always a top-level window: if the given parent is a child, the window at
            // the top of its tree is taken instead.
            if (parentWindow) window->owner = TopLevelOf(parentWindow)->handle;
            // A default x sets y as well, whatever y was passed, and a default width sets the
            // height too. The parameters themselves are overwritten, so the CREATESTRUCTA below
            // carries 40, 40 and 400, 300 rather than CW_USEDEFAULT.
            if (x == CW_USEDEFAULT) x = y = 40;
            if (width == CW_USEDEFAULT) width = 400, height = 300;
        } else {
            window->parent = parent;
            // For a child the menu argument carries the control's id, which GetDlgItem and
            // GetDlgCtrlID read back.
            window->id = LONG_PTR(reinterpret_cast<uintptr_t>(menuOrId));
        }
        window->frame = FrameFor(style, exStyle, window->isDialog);
        // Negative sizes count as 0, so the right and bottom edges never lie before the left and
        // top ones. The rectangle has to be set before ResizeSurface, which sizes the surface from
        // the client area.
        window->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
        ResizeSurface(*window);
        if (parentWindow && !topLevel) parentWindow->children.push_back(handle);
        if (topLevel) state.topLevels.push_back(handle);
        // The map takes ownership here and `window` is empty afterwards; from now on the code goes
        // by the handle.
        state.windows[reinterpret_cast<uintptr_t>(handle)] = std::move(window);
    }
    if (topLevel) {
        if (backend::Backend* b = backend::Current()) {
            b->WindowCreated(handle);
            // The desktop's frame is recorded before the client rectangle is read, so the
            // placement reported to the backend is taken with that frame in force.
            if (RECT frame; b->FrameExtents(handle, &frame)) SetDesktopFrame(handle, frame, false);
            RECT placed{};
            if (WithWindow(handle, false, [&](const Window& w) {
                    placed = ClientRectOnScreenLocked(w);
                    return true;
                }))
                b->WindowPlaced(handle, placed);
        }
    }

    CREATESTRUCTA cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menuOrId;
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = LONG(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    // A 0 from WM_NCCREATE cancels the creation. CallProc also gives 0 when the procedure throws,
    // so an exception here cancels it too, while one in WM_CREATE does not, since only -1 cancels
    // there.
    if (!CallProc(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(handle);
        return nullptr;
    }
    // The procedure may have destroyed its own window while handling the message, and then there
    // is nothing left to continue with.
    if (!IsWindow(handle)) return nullptr;
    if (CallProc(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    if (!IsWindow(handle)) return nullptr;
    if (style & WS_VISIBLE) {
        if (topLevel) {
            // Shown as created: tell the backend and take the activation.
            WithWindow(handle, false, [](Window& w) {
                // ShowWindow sends WM_SHOWWINDOW and tells the backend only when visibility
                // changes. With the bit left set it would take the window for one already shown
                // and skip both.
                w.style &= ~WS_VISIBLE;
                return true;
            });
            ShowWindow(handle, SW_SHOW);
        } else {
            InvalidateRect(handle, nullptr, TRUE);
        }
    }
    return handle;
}

BOOL WINAPI DestroyWindow(HWND window) {
    State& state = GetState();
    std::vector<HWND> subtree;
    std::vector<HWND> owned;
    bool topLevel;
    {
        Lock lock(state.mutex);
        Window* w = FindWindowLocked(window);
        // Only the thread that created a window can destroy it; a call from another thread changes
        // nothing.
        if (!w || w->threadId != CurrentThreadId()) return FALSE;
        // A handler that calls DestroyWindow again for a window already on its way out gets TRUE
        // at once, so the messages are not sent twice.
        if (w->destroying) return TRUE;
        topLevel = !(w->style & WS_CHILD);
        CollectSubtree(window, &subtree);
        // The whole subtree is marked, not just its root, so a handler destroying a child during
        // WM_DESTROY leaves the work to this call.
        for (HWND h : subtree)
            FindWindowLocked(h)->destroying = true;
        // Owned windows are only collected here. Destroying them takes the lock again and removes
        // entries from the very list being walked, so it waits until the lock is released.
        if (topLevel)
            for (HWND h : state.topLevels)
                if (Window* o = FindWindowLocked(h); o && o->owner == window) owned.push_back(h);
    }
    for (HWND h : owned)
        DestroyWindow(h);

    // Hide first, so nothing paints or takes input while the messages run.
    bool hadCapture = false;
    HWND newActive = nullptr;
    {
        Lock lock(state.mutex);
        if (std::find(subtree.begin(), subtree.end(), state.capture) != subtree.end()) {
            hadCapture = true;
        }
        if (std::find(subtree.begin(), subtree.end(), state.focus) != subtree.end()) {
            Window* w = FindWindowLocked(window);
            // The focus passes from a dying child's subtree to its parent; for a top-level window
            // it goes to nobody.
            state.focus = (w && (w->style & WS_CHILD)) ? w->parent : nullptr;
        }
        if (topLevel && state.active == window) {
            Window* w = FindWindowLocked(window);
            // The owner is only remembered now. It is activated at the very end, once this window
            // is gone.
            if (w && w->owner) newActive = w->owner;
            state.active = nullptr;
        }
    }
    if (hadCapture) ReleaseCapture();
    if (topLevel) {
        if (backend::Backend* b = backend::Current()) b->WindowShown(window, false);
    } else {
        // What the child covered shows its parent again.
        HWND parent = nullptr;
        RECT r{};
        // The lambda returns whether the child was visible, so the parent is repainted only where
        // something was really covered.
        if (WithWindow(window, false,
                       [&](const Window& w) {
                           parent = w.parent;
                           r = w.rect;
                           return (w.style & WS_VISIBLE) != 0;
                       }) &&
            parent)
            InvalidateRect(parent, &r, TRUE);
    }

    // WM_DESTROY runs from the parent down and WM_NCDESTROY from the children up: a window D with
    // children A and B sees D, A, B and then B, A, D. The records still exist during both passes,
    // so handlers can read their window data and properties.
    for (HWND h : subtree)
        CallProc(h, WM_DESTROY, 0, 0);
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        CallProc(*it, WM_NCDESTROY, 0, 0);
        platform::a11y::WindowDestroyed(*it);
    }

    {
        Lock lock(state.mutex);
        // Children go before their parents, so a parent's record is still there when a child takes
        // itself off its list.
        for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
            HWND h = *it;
            Window* w = FindWindowLocked(h);
            if (!w) continue;
            if (auto queue = state.queues.find(w->threadId); queue != state.queues.end())
                ReleaseSendsLocked(*queue->second, h);
            if (Window* parent = FindWindowLocked(w->parent)) {
                auto& siblings = parent->children;
                siblings.erase(std::remove(siblings.begin(), siblings.end(), h), siblings.end());
            }
            state.topLevels.erase(std::remove(state.topLevels.begin(), state.topLevels.end(), h),
                                  state.topLevels.end());
            // Checked again although cleared above, because a handler may have given the focus,
            // capture or activation back to a dying window in the meantime.
            if (state.focus == h) state.focus = nullptr;
            if (state.capture == h) state.capture = nullptr;
            if (state.active == h) state.active = nullptr;
            // Frees the record, so `w` must not be used after this.
            state.windows.erase(reinterpret_cast<uintptr_t>(h));
        }
    }
    if (topLevel) {
        if (backend::Backend* b = backend::Current()) b->WindowDestroyed(window);
    }
    // Both tests also fail for an owner that was destroyed while the messages ran.
    if (newActive && IsWindowEnabled(newActive) && IsWindowVisible(newActive))
        SetForegroundWindow(newActive);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND window) {
    return WithWindow(window, FALSE, [](const Window&) { return TRUE; });
}

LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam,
                               LPARAM lParam) {
    // Calls the procedure directly, so unlike in CallProc an exception goes on to the caller.
    return proc ? proc(window, message, wParam, lParam) : 0;
}

namespace {

// With the lock held: the window's value at `index`, as GetWindowLongPtrA gives it.
LONG_PTR ReadLongLocked(const Window& w, int index) {
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w.proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w.instance);
    case GWL_ID:
        return w.id;
    case GWL_STYLE:
        return LONG_PTR(w.style);
    case GWL_EXSTYLE:
        return LONG_PTR(w.exStyle);
    case GWLP_USERDATA:
        return w.userData;
    default:
        // Other indexes are byte offsets into the extra bytes, and the whole value has to fit:
        // with 16 bytes and an 8-byte LONG_PTR, 8 is the last valid offset. The sign is tested
        // first because a negative index would turn into a huge size_t. The copy by memcpy allows
        // unaligned offsets.
        if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= w.extra.size()) {
            LONG_PTR value;
            std::memcpy(&value, w.extra.data() + index, sizeof value);
            return value;
        }
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

// With the lock held: sets the window's value at `index` and gives the one it had.
LONG_PTR WriteLongLocked(Window& w, int index, LONG_PTR value) {
    LONG_PTR previous = 0;
    switch (index) {
    case GWLP_WNDPROC:
        previous = reinterpret_cast<LONG_PTR>(w.proc);
        // A null procedure is ignored and the old one stays in place, though it is still returned
        // as the previous value.
        if (value) w.proc = reinterpret_cast<WNDPROC>(value);
        return previous;
    case GWLP_HINSTANCE:
        previous = reinterpret_cast<LONG_PTR>(w.instance);
        w.instance = reinterpret_cast<HINSTANCE>(value);
        return previous;
    case GWL_ID:
        previous = w.id;
        w.id = value;
        return previous;
    case GWL_STYLE:
        previous = LONG_PTR(w.style);
        // The child bit decides where the window lives; it stays as created.
        w.style = (DWORD(value) & ~WS_CHILD) | (w.style & WS_CHILD);
        return previous;
    case GWL_EXSTYLE:
        previous = LONG_PTR(w.exStyle);
        w.exStyle = DWORD(value);
        return previous;
    case GWLP_USERDATA:
        previous = w.userData;
        w.userData = value;
        return previous;
    default:
        if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= w.extra.size()) {
            std::memcpy(&previous, w.extra.data() + index, sizeof previous);
            std::memcpy(w.extra.data() + index, &value, sizeof value);
            return previous;
        }
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

} // namespace

LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index) {
    LONG_PTR value = 0;
    // 0 can be a stored value as well as a failure. The last error is set only on failure and not
    // cleared on success, so a caller that must tell them apart clears it beforehand.
    if (!WithWindow(window, false, [&](const Window& w) {
            value = ReadLongLocked(w, index);
            return true;
        }))
        SetLastError(ERROR_INVALID_HANDLE);
    return value;
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    LONG_PTR previous = 0;
    if (!WithWindow(window, false, [&](Window& w) {
            previous = WriteLongLocked(w, index, value);
            return true;
        }))
        SetLastError(ERROR_INVALID_HANDLE);
    return previous;
}

LONG WINAPI GetWindowLongA(HWND window, int index) {
    // Where LONG is narrower than LONG_PTR the upper half is cut off, so pointers need
    // GetWindowLongPtrA.
    return LONG(GetWindowLongPtrA(window, index));
}

BOOL WINAPI SetPropA(HWND window, LPCSTR name, HANDLE data) {
    if (!name || IS_INTRESOURCE(name)) return FALSE;
    return WithWindow(window, FALSE, [&](Window& w) {
        // The key is lowered just as FindProp lowers it, and a second call with the same name
        // replaces the data.
        w.props[Lower(name)] = data;
        return TRUE;
    });
}

HANDLE WINAPI GetPropA(HWND window, LPCSTR name) {
    return FindProp(window, name, false);
}

HANDLE WINAPI RemovePropA(HWND window, LPCSTR name) {
    return FindProp(window, name, true);
}

HWND WINAPI GetParent(HWND window) {
    return WithWindow(window, HWND(nullptr),
                      [](const Window& w) { return (w.style & WS_CHILD) ? w.parent : w.owner; });
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
    return WithWindow(dialog, HWND(nullptr), [&](const Window& w) -> HWND {
        // Looks at direct children only; if several share an id, the one earliest in the list is
        // returned.
        for (HWND child : w.children)
            if (Window* c = FindWindowLocked(child); c && int(c->id) == id) return child;
        return nullptr;
    });
}

int WINAPI GetDlgCtrlID(HWND window) {
    return WithWindow(window, 0,
                      [](const Window& w) { return (w.style & WS_CHILD) ? int(w.id) : 0; });
}

BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
    bool wasDisabled = false, changes = false;
    if (!WithWindow(window, false, [&](Window& w) {
            wasDisabled = (w.style & WS_DISABLED) != 0;
            // Enabling a disabled window compares true with false, which is a change; disabling it
            // again compares true with true, which is none, and then no message is sent.
            changes = wasDisabled != !enable;
            if (enable)
                w.style &= ~WS_DISABLED;
            else
                w.style |= WS_DISABLED;
            return true;
        }))
        return FALSE;
    if (!changes) return wasDisabled;
    if (!enable) {
        // A disabled window keeps neither the focus nor the mouse.
        if (InSubtree(window, GetFocus())) SetFocus(nullptr);
        if (InSubtree(window, GetCapture())) ReleaseCapture();
    }
    SendMessageA(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    platform::a11y::WindowEnabled(window, enable != FALSE);
    return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND window) {
    // Goes by the window's own bit alone: a child of a disabled parent still counts as enabled.
    return WithWindow(window, FALSE, [](const Window& w) { return !(w.style & WS_DISABLED); });
}

BOOL WINAPI IsWindowVisible(HWND window) {
    return WithWindow(window, FALSE, [](const Window& w) { return IsVisibleLocked(w); });
}

BOOL WINAPI ShowWindow(HWND window, int command) {
    State& state = GetState();
    bool wasVisible = false, topLevel = false;
    if (!WithWindow(window, false, [&](const Window& w) {
            wasVisible = (w.style & WS_VISIBLE) != 0;
            topLevel = !(w.style & WS_CHILD);
            return true;
        }))
        return FALSE;
    backend::Backend* b = backend::Current();
    // Minimizing leaves WS_VISIBLE as it is and sends no message from here; without a backend, or
    // for a child, it does nothing.
    if (command == SW_MINIMIZE) {
        if (topLevel && b) b->WindowMinimized(window);
        return wasVisible;
    }
    bool show = command != SW_HIDE;
    if (show != wasVisible) {
        CallProc(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        RECT r{};
        HWND parent = nullptr;
        // WM_SHOWWINDOW goes out before the bit changes, and its handler may destroy the window,
        // so the window is looked up again here.
        if (!WithWindow(window, false, [&](Window& w) {
                if (show)
                    w.style |= WS_VISIBLE;
                else
                    w.style &= ~WS_VISIBLE;
                r = w.rect;
                parent = w.parent;
                return true;
            }))
            return wasVisible;
        if (topLevel) {
            if (b) b->WindowShown(window, show);
        } else if (!show && parent) {
            InvalidateRect(parent, &r, TRUE);
        }
        platform::a11y::WindowShown(window, show);
        if (show) InvalidateRect(window, nullptr, TRUE);
    }
    // Outside the change test on purpose of its effect: showing a window that is already visible
    // still brings it to the foreground.
    if (show && topLevel && IsWindowEnabled(window)) SetForegroundWindow(window);
    if (!show && topLevel && GetActiveWindow() == window) {
        HWND owner = GetParent(window);
        {
            Lock lock(state.mutex);
            state.active = nullptr;
        }
        if (owner && IsWindowEnabled(owner)) SetForegroundWindow(owner);
    }
    return wasVisible;
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
    if (!IsWindow(window)) return FALSE;
    // Sent as a message, so a window procedure can handle its text in its own way; a null text is
    // passed on as an empty one.
    return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // Ended before the message is sent, so a procedure that writes nothing leaves an empty string
    // in the buffer.
    buffer[0] = 0;
    return int(SendMessageA(window, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLengthA(HWND window) {
    return int(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
    if (!rect) return FALSE;
    return WithWindow(window, FALSE, [&](const Window& w) {
        *rect = ClientRectLocked(w);
        return TRUE;
    });
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
    if (!rect) return FALSE;
    return WithWindow(window, FALSE, [&](const Window& w) {
        // Steps back from the client origin by the frame: with the origin at (104, 122) and a
        // frame of {4, 22, 4, 4} the window starts at (100, 100). Only the size comes from the
        // stored rectangle.
        POINT origin = ClientOriginOnScreen(w);
        origin.x -= w.frame.left;
        origin.y -= w.frame.top;
        *rect = RECT{origin.x, origin.y, origin.x + (w.rect.right - w.rect.left),
                     origin.y + (w.rect.bottom - w.rect.top)};
        return TRUE;
    });
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    RECT oldRect{}, placed{};
    HWND parent = nullptr;
    bool topLevel = false, visible = false;
    if (!WithWindow(window, false, [&](Window& w) {
            oldRect = w.rect;
            w.rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
            // A centred window the program moves is centred where it put it.
            if (w.centred)
                w.centre =
                    POINT{(w.rect.left + w.rect.right) / 2, (w.rect.top + w.rect.bottom) / 2};
            // Has to follow the new rectangle, since the surface takes its size from it.
            ResizeSurface(w);
            topLevel = !(w.style & WS_CHILD);
            visible = (w.style & WS_VISIBLE) != 0;
            parent = w.parent;
            placed = ClientRectOnScreenLocked(w);
            return true;
        }))
        return FALSE;
    if (topLevel)
        if (backend::Backend* b = backend::Current()) b->WindowPlaced(window, placed);
    CallProc(window, WM_MOVE, 0, MAKELPARAM(placed.left, placed.top));
    // Carries the client size, not the window's: 400 by 300 with a frame of {4, 22, 4, 4} gives
    // 392 by 274. Both messages go out even if nothing changed.
    CallProc(window, WM_SIZE, 0,
             MAKELPARAM(placed.right - placed.left, placed.bottom - placed.top));
    if (visible && repaint) {
        // The parent repaints the area the child has left; the new place is covered by
        // invalidating the window itself.
        if (!topLevel && parent) InvalidateRect(parent, &oldRect, TRUE);
        InvalidateRect(window, nullptr, TRUE);
    }
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND window, LPPOINT point) {
    return ShiftByClientOrigin(window, point, false);
}

BOOL WINAPI ClientToScreen(HWND window, LPPOINT point) {
    return ShiftByClientOrigin(window, point, true);
}

DWORD WINAPI GetWindowThreadProcessId(HWND window, LPDWORD processId) {
    return WithWindow(window, DWORD(0), [&](const Window& w) {
        // Written only when the window exists; otherwise the caller's variable keeps its old
        // value.
        if (processId) *processId = DWORD(getpid());
        return w.threadId;
    });
}

BOOL WINAPI PtInRect(const RECT* rect, POINT point) {
    // The right and bottom edges lie outside: a rectangle from 0 to 10 holds 0 and 9 but not 10,
    // and one of zero width or height holds no point.
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
           point.y < rect->bottom;
}
