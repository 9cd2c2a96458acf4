// The default window procedure: texts, icons, background, close and system keys.
#include "a11y/a11y.h"
#include "backend/backend.h"
#include "wm/internal.h"
#include "wm/state.h"

#include <cstring>

using namespace platform::wm;
namespace backend = platform::backend;

namespace {

// Changes the stored text inside WithWindow and tells the backend and accessibility afterwards,
// from copies. Null text counts as empty. If the window is gone, nobody is notified.
void StoreText(HWND window, const char* text) {
    bool topLevel = false;
    std::string copy = text ? text : "";
    std::string before;
    if (!WithWindow(window, false, [&](Window& w) {
            // The old text is needed just for the accessibility notice, so the copy is skipped
            // when that is inactive.
            if (platform::a11y::Active()) before = w.text;
            w.text = copy;
            topLevel = !(w.style & WS_CHILD);
            return true;
        }))
        return;
    // A child window has no caption on the desktop, so the backend hears about top-level windows
    // alone.
    if (topLevel)
        if (backend::Backend* b = backend::Current()) b->WindowCaption(window, copy);
    platform::a11y::TextChanged(window, before, copy);
}

} // namespace

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) StoreText(window, cs->lpszName);
        return TRUE;
    }
    case WM_SETTEXT:
        StoreText(window, reinterpret_cast<const char*>(lParam));
        return TRUE;
    case WM_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(lParam);
        // A zero size must leave here, because the subtraction below would wrap around to a huge
        // length.
        if (!buffer || wParam == 0) return 0;
        // Terminated up front so that the caller gets an empty string if the window no longer
        // exists.
        buffer[0] = 0;
        return WithWindow(window, LRESULT(0), [&](const Window& w) {
            // wParam counts the terminator. With a size of 5 and the text "Settings", n is min(8,
            // 4) = 4: the buffer holds "Sett" plus the zero, and 4 is returned.
            size_t n = std::min(w.text.size(), size_t(wParam) - 1);
            std::memcpy(buffer, w.text.data(), n);
            buffer[n] = 0;
            return LRESULT(n);
        });
    }
    case WM_GETTEXTLENGTH:
        return WithWindow(window, LRESULT(0),
                          [](const Window& w) { return LRESULT(w.text.size()); });
    case WM_SETICON: {
        HICON icon = reinterpret_cast<HICON>(lParam);
        HICON previous = nullptr;
        bool topLevel = false;
        if (!WithWindow(window, false, [&](Window& w) {
                // Any wParam other than ICON_BIG lands in the small slot.
                HICON& slot = wParam == ICON_BIG ? w.iconBig : w.iconSmall;
                previous = slot;
                slot = icon;
                topLevel = !(w.style & WS_CHILD);
                return true;
            }))
            return 0;
        if (topLevel && wParam == ICON_BIG)
            if (backend::Backend* b = backend::Current()) b->WindowIcon(window, icon);
        // The replaced icon is handed back rather than destroyed here.
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = nullptr;
        RECT client{};
        // Brush and rectangle are copied out first, so the drawing happens outside the window
        // lookup.
        WithWindow(window, false, [&](const Window& w) {
            brush = w.windowClass->background;
            client = ClientRectLocked(w);
            return true;
        });
        // Without a class brush, 0 reports that the background was not erased.
        if (!brush) return 0;
        FillRect(reinterpret_cast<HDC>(wParam), &client,
                 platform::gdi::ClassBackgroundBrush(brush));
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty BeginPaint/EndPaint pair validates the update region; without it WM_PAINT
        // would keep coming.
        if (BeginPaint(window, &ps)) EndPaint(window, &ps);
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the command are not part of its code: 0xF063 masks to 0xF060, which
        // is SC_CLOSE.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // Sent as a message, not done directly, so the window's own procedure can handle or
            // refuse the close.
            SendMessageA(window, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(window, SW_MINIMIZE);
            break;
        default:
            break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window the key was typed in.
        if (wParam == VK_F4 && (lParam & (1 << 29))) {
            HWND root = RootOf(window);
            // A disabled root, such as the owner of a running modal dialog, ignores the key.
            if (root && IsWindowEnabled(root)) SendMessageA(root, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_NCHITTEST: {
        // The casts to short keep the sign for screens left of or above the origin: a low word of
        // 0xFFF6 becomes -10.
        POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
        RECT r;
        if (!GetWindowRect(window, &r) || !PtInRect(&r, p)) return HTNOWHERE;
        return HTCLIENT;
    }
    case WM_SETCURSOR: {
        // A child asks its parent first; the window's class cursor serves its client area.
        HWND parent = (StyleOf(window) & WS_CHILD) ? GetParent(window) : nullptr;
        // Nonzero from the parent means it has set the cursor, and the child must not replace it.
        if (parent && SendMessageA(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
        // wParam names the window under the pointer. When a child forwards the message, the parent
        // sees the child's handle here and answers FALSE, which lets the child go on to its own
        // class cursor.
        if (reinterpret_cast<HWND>(wParam) != window || LOWORD(lParam) != HTCLIENT) return FALSE;
        HCURSOR cursor = WithWindow(window, HCURSOR(nullptr),
                                    [](const Window& w) { return w.windowClass->cursor; });
        if (!cursor) return FALSE;
        SetCursor(cursor);
        return TRUE;
    }
    case WM_MOUSEWHEEL:
        // A child that does not scroll passes the wheel to its parent.
        if (StyleOf(window) & WS_CHILD)
            return SendMessageA(GetParent(window), message, wParam, lParam);
        return 0;
    case WM_MOUSEACTIVATE:
        return 1; // activate
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    default:
        return 0;
    }
}
