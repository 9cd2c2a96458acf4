// "STATIC": left, right and centred text, bitmaps from resources, an optional border and
// click notification.
#include "stdctl/control_procs.h"
#include "stdctl/control_util.h"

#include "gdi/surface.h"

#include <cstdlib>

namespace platform::stdctl {
namespace {

// `ownsBitmap` decides who deletes the bitmap: true for one loaded in WM_CREATE, false for one
// handed in with STM_SETIMAGE. The font is only borrowed.
struct StaticState {
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    bool ownsBitmap = false; // loaded from a resource by the control itself

    StaticState() = default;
    // A copy would delete the same owned bitmap a second time.
    StaticState(const StaticState&) = delete;
    StaticState& operator=(const StaticState&) = delete;
    // A bitmap the control loaded itself goes with the window.
    ~StaticState() {
        if (ownsBitmap && bitmap) DeleteObject(bitmap);
    }
};

DWORD StaticType(HWND window) {
    return WindowStyle(window) & SS_TYPEMASK;
}

// A bitmap that came from outside is only forgotten, not deleted. The handle and the flag are
// cleared together, so the destructor can't delete the bitmap again.
void ReleaseBitmap(StaticState& state) {
    if (state.ownsBitmap && state.bitmap) DeleteObject(state.bitmap);
    state.bitmap = nullptr;
    state.ownsBitmap = false;
}

// "#104" names the numbered resource 104; any other text is a resource name.
HBITMAP LoadNamedBitmap(HINSTANCE module, const char* name) {
    if (!name || !*name) return nullptr;
    if (name[0] == '#') {
        char* end = nullptr;
        long number = std::strtol(name + 1, &end, 10);
        // The whole rest must be a number from 1 to 65535. "#12a" and "#70000" fail this and are
        // looked up as names, with the "#" included.
        if (end && *end == '\0' && number > 0 && number <= 0xFFFF)
            return gdi::LoadBitmapResource(module, MAKEINTRESOURCEA(number));
    }
    return gdi::LoadBitmapResource(module, name);
}

// The bitmap's size, or false for no bitmap.
bool BitmapSize(HBITMAP bitmap, SIZE* size) {
    BITMAP info{};
    // GetObjectA returns 0 for a handle it can't describe, which is treated like having no bitmap.
    if (!bitmap || !GetObjectA(bitmap, sizeof(info), &info)) return false;
    *size = SIZE{info.bmWidth, info.bmHeight};
    return true;
}

// A bitmap static takes the size of its bitmap, keeping its top-left corner (plus its
// border, if it has one).
void SizeToBitmap(HWND window, HBITMAP bitmap) {
    SIZE size{};
    // Without a usable bitmap the window keeps its size.
    if (!BitmapSize(bitmap, &size)) return;
    RECT windowRect{};
    GetWindowRect(window, &windowRect);
    RECT client = ClientRect(window);
    // The difference between window and client size is the non-client frame, which has to be added
    // for the client area to match the bitmap exactly.
    int frameX = (windowRect.right - windowRect.left) - (client.right - client.left);
    int frameY = (windowRect.bottom - windowRect.top) - (client.bottom - client.top);
    // A border that the control draws itself lies inside the client area, one pixel on each side,
    // so it adds 2 in both directions: a 32 by 32 bitmap gives a window of 34 by 34.
    if (DrawsOwnBorder(window)) frameX = frameY = 2;
    POINT topLeft{windowRect.left, windowRect.top};
    // GetWindowRect answers in screen coordinates, but MoveWindow expects a child's position
    // relative to its parent.
    if (HWND parent = GetParent(window)) ScreenToClient(parent, &topLeft);
    MoveWindow(window, topLeft.x, topLeft.y, size.cx + frameX, size.cy + frameY, TRUE);
}

HBRUSH BackgroundBrush(HWND window, HDC dc) {
    HWND parent = GetParent(window);
    if (parent) {
        // The parent gets the DC before anything is filled and may answer with its own brush. A
        // zero answer, or no parent, leads to the button face colour.
        LRESULT brush = SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                     reinterpret_cast<LPARAM>(window));
        if (brush) return reinterpret_cast<HBRUSH>(brush);
    }
    return GetSysColorBrush(COLOR_BTNFACE);
}

void PaintBitmap(HDC dc, const RECT& client, HBITMAP bitmap) {
    SIZE size{};
    if (!BitmapSize(bitmap, &size)) return;
    MemoryDC memory(dc);
    if (!memory) return;
    // Declared after `memory`, so it is destroyed first and the bitmap is deselected before the
    // memory DC goes away.
    Selection select(memory.get(), bitmap);
    // The bitmap is copied at its own size from the top-left corner, without scaling.
    BitBlt(dc, client.left, client.top, size.cx, size.cy, memory.get(), 0, 0, SRCCOPY);
}

void PaintText(HWND window, const StaticState& state, HDC dc, const RECT& client) {
    UINT format = DT_WORDBREAK | DT_EXPANDTABS;
    switch (StaticType(window)) {
    case SS_CENTER:
        format |= DT_CENTER;
        break;
    case SS_RIGHT:
        format |= DT_RIGHT;
        break;
    // Types other than centred and right-aligned are drawn as left-aligned text.
    default:
        format |= DT_LEFT;
        break;
    }
    // With SS_NOPREFIX an "&" is drawn as a character. Otherwise it is taken as a prefix and
    // hidden without an underline, so "&Name" shows as "Name".
    format |= (WindowStyle(window) & SS_NOPREFIX) ? DT_NOPREFIX : DT_HIDEPREFIX;
    std::string text = WindowText(window);
    Selection font(dc, ControlFont(state.font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, LabelTextColor(window, COLOR_WINDOWTEXT));
    RECT rect = client;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
}

void Paint(HWND window, const StaticState& state, HDC dc) {
    RECT client = ClientRect(window);
    // The text colour is set before asking the parent, so that a parent answering
    // WM_CTLCOLORSTATIC can choose another one.
    SetTextColor(dc, LabelTextColor(window, COLOR_WINDOWTEXT));
    FillRect(dc, &client, BackgroundBrush(window, dc));
    if (DrawsOwnBorder(window)) {
        FrameSolid(dc, client, GetSysColor(COLOR_WINDOWFRAME));
        // The content area shrinks by a pixel on each side so that text or bitmap starts inside
        // the border.
        client = RECT{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
    }
    if (StaticType(window) == SS_BITMAP)
        PaintBitmap(dc, client, state.bitmap);
    else
        PaintText(window, state, dc, client);
}

LRESULT HandleMessage(HWND window, StaticState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        if (StaticType(window) != SS_BITMAP) return 0;
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // For a bitmap static the window's text at creation is the name of the resource, looked up
        // in the creating module.
        state.bitmap = LoadNamedBitmap(create->hInstance, create->lpszName);
        // Ownership is claimed only if loading succeeded. A failed load still creates the control,
        // just without an image.
        state.ownsBitmap = state.bitmap != nullptr;
        SizeToBitmap(window, state.bitmap);
        return 0;
    }
    case WM_SETFONT:
        state.font = reinterpret_cast<HFONT>(wParam);
        // The low word of lParam is the sender's redraw flag; without it the new font appears at
        // the next paint.
        if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state.font);
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // Only a static that reports clicks takes the mouse.
        if (!(WindowStyle(window) & SS_NOTIFY)) return HTTRANSPARENT;
        break;
    case WM_LBUTTONDOWN:
        if (WindowStyle(window) & SS_NOTIFY) NotifyParent(window, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (WindowStyle(window) & SS_NOTIFY) NotifyParent(window, STN_DBLCLK);
        return 0;
    case WM_SETTEXT:
    case WM_ENABLE: {
        // The default handling stores the new text or enabled state first; the repaint requested
        // afterwards then shows it.
        LRESULT result = DefWindowProcA(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, TRUE);
        return message == WM_SETTEXT ? TRUE : result;
    }
    case STM_SETIMAGE: {
        if (wParam != IMAGE_BITMAP) return 0;
        // Worked out before ReleaseBitmap clears the state. A bitmap that the control owns is
        // about to be deleted, so the sender gets null instead of a dead handle; one set earlier
        // by a sender is handed back.
        HBITMAP previous = state.ownsBitmap ? nullptr : state.bitmap;
        ReleaseBitmap(state);
        // ReleaseBitmap has cleared the ownership flag, so deleting the new bitmap remains the
        // sender's task.
        state.bitmap = reinterpret_cast<HBITMAP>(lParam);
        if (StaticType(window) == SS_BITMAP) SizeToBitmap(window, state.bitmap);
        InvalidateRect(window, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(previous);
    }
    case STM_GETIMAGE:
        return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(state.bitmap) : 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProc<StaticState>(window, message, wParam, lParam, HandleMessage, Paint);
}

} // namespace platform::stdctl
