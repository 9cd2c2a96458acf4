// Helpers the standard controls share: per-window state, their window procedure, the classic
// 3D frames, colours and parent notifications.
#pragma once

#include "platform/gdi_scope.h"
#include "win32.h"

#include <memory>
#include <string>

namespace platform::stdctl {

// Signed mouse coordinates packed in a mouse message's lParam.
inline int MouseX(LPARAM lParam) {
    return static_cast<short>(LOWORD(lParam));
}
inline int MouseY(LPARAM lParam) {
    return static_cast<short>(HIWORD(lParam));
}

inline void OffsetRectBy(RECT& rect, int dx, int dy) {
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
}

// A control keeps its state in a heap object hung on a window property, so the
// window's user data stays free for whoever subclasses it. The control creates the
// state on WM_NCCREATE and frees it on WM_NCDESTROY.
inline constexpr char kStateProperty[] = "platform.stdctl.state";

template <class T> T* GetState(HWND window) {
    return static_cast<T*>(GetPropA(window, kStateProperty));
}

template <class T> T* CreateState(HWND window) {
    auto state = std::make_unique<T>();
    if (!SetPropA(window, kStateProperty, state.get())) return nullptr;
    return state.release();
}

template <class T> void DestroyState(HWND window) {
    delete static_cast<T*>(RemovePropA(window, kStateProperty));
}

// The window procedure the standard controls share. The control's state T lives from
// WM_NCCREATE to WM_NCDESTROY; a window without one gets DefWindowProcA. The control paints
// its whole client area with paint(window, state, dc), so WM_ERASEBKGND does nothing;
// handle(window, state, message, wParam, lParam) answers every other message.
template <class T, class Handle, class Paint>
LRESULT ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Handle handle,
                    Paint paint) {
    if (message == WM_NCCREATE) {
        if (!CreateState<T>(window)) return FALSE;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    T* state = GetState<T>(window);
    if (!state) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY:
        DestroyState<T>(window);
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PaintScope scope(window);
        if (scope.get()) paint(window, *state, scope.get());
        return 0;
    }
    }
    return handle(window, *state, message, wParam, lParam);
}

std::string WindowText(HWND window);
DWORD WindowStyle(HWND window);
RECT ClientRect(HWND window);
// True when the window has WS_BORDER but the window layer gave it no frame outside its
// client area, so the control draws the one-pixel frame inside.
bool DrawsOwnBorder(HWND window);

// The font a control got with WM_SETFONT, or the default GUI font.
HFONT ControlFont(HFONT font);

void FillSolid(HDC dc, const RECT& rect, COLORREF color);
void FillSysColor(HDC dc, const RECT& rect, int colorIndex);
// One-pixel lines as thin rectangles, so no pen is needed.
void HorizontalLine(HDC dc, int left, int right, int y, COLORREF color);
void VerticalLine(HDC dc, int x, int top, int bottom, COLORREF color);
// Top-left in one colour, bottom-right in the other.
void Frame3D(HDC dc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight);
void FrameSolid(HDC dc, const RECT& rect, COLORREF color);
// A push button's raised edge, or its pressed (sunken) edge.
void RaisedEdge(HDC dc, const RECT& rect);
void PressedEdge(HDC dc, const RECT& rect);
// The two-pixel sunken edge of list and edit boxes.
void SunkenEdge(HDC dc, const RECT& rect);
// The dotted rectangle that marks keyboard focus.
void DottedFocusRect(HDC dc, const RECT& rect, int colorIndex = COLOR_BTNTEXT);

// The text colour for a control's label: COLOR_GRAYTEXT when disabled.
COLORREF LabelTextColor(HWND window, int enabledColorIndex);

// Sends WM_COMMAND (id, code) from a control to its parent.
void NotifyParent(HWND control, WORD code);

} // namespace platform::stdctl
