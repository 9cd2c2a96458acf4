/*
 * Shared queries and drawing for the standard controls. The drawing helpers build on one another:
 * edges are made of one-pixel frames, frames of thin lines, and lines of solid rectangle fills, so
 * rectangles follow the GDI habit of excluding right and bottom. Colours come from the system
 * palette at the moment of drawing, and nothing is kept between calls.
 */
#include "stdctl/control_util.h"

#include "gdi/surface.h"

#include <vector>

namespace platform::stdctl {

std::string WindowText(HWND window) {
    int length = GetWindowTextLengthA(window);
    if (length <= 0) return {};
    // One extra byte for the terminator. The string is built from the count actually copied, not
    // from the length asked for earlier.
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    int copied = GetWindowTextA(window, buffer.data(), length + 1);
    return std::string(buffer.data(), copied > 0 ? static_cast<size_t>(copied) : 0);
}

DWORD WindowStyle(HWND window) {
    return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
}

RECT ClientRect(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

bool DrawsOwnBorder(HWND window) {
    if (!(WindowStyle(window) & WS_BORDER)) return false;
    RECT outer{};
    GetWindowRect(window, &outer);
    // Equal outer and client sizes mean no room was set aside for a frame around the client area.
    RECT client = ClientRect(window);
    return outer.right - outer.left == client.right - client.left &&
           outer.bottom - outer.top == client.bottom - client.top;
}

HFONT ControlFont(HFONT font) {
    return font ? font : gdi::DefaultGuiFont();
}

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
    // Empty or inverted rectangles draw nothing, so callers may pass clamped bands without
    // checking them.
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    HBRUSH brush = CreateSolidBrush(color);
    if (!brush) return;
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void FillSysColor(HDC dc, const RECT& rect, int colorIndex) {
    FillSolid(dc, rect, GetSysColor(colorIndex));
}

void HorizontalLine(HDC dc, int left, int right, int y, COLORREF color) {
    FillSolid(dc, RECT{left, y, right, y + 1}, color);
}

void VerticalLine(HDC dc, int x, int top, int bottom, COLORREF color) {
    FillSolid(dc, RECT{x, top, x + 1, bottom}, color);
}

// The bottom-right colour owns the top-right and bottom-left corners. In a 10x10 frame the top
// line covers x 0 to 8 and the bottom line x 0 to 9.
void Frame3D(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
    HorizontalLine(dc, r.left, r.right - 1, r.top, topLeft);
    VerticalLine(dc, r.left, r.top, r.bottom - 1, topLeft);
    HorizontalLine(dc, r.left, r.right, r.bottom - 1, bottomRight);
    VerticalLine(dc, r.right - 1, r.top, r.bottom - 1, bottomRight);
}

void FrameSolid(HDC dc, const RECT& rect, COLORREF color) {
    Frame3D(dc, rect, color, color);
}

void RaisedEdge(HDC dc, const RECT& rect) {
    Frame3D(dc, rect, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    Frame3D(dc, inner, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
}

void PressedEdge(HDC dc, const RECT& rect) {
    FrameSolid(dc, rect, GetSysColor(COLOR_3DDKSHADOW));
    RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    FrameSolid(dc, inner, GetSysColor(COLOR_BTNSHADOW));
}

void SunkenEdge(HDC dc, const RECT& rect) {
    Frame3D(dc, rect, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    Frame3D(dc, inner, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
}

void DottedFocusRect(HDC dc, const RECT& r, int colorIndex) {
    COLORREF color = GetSysColor(colorIndex);
    // Every second pixel, counted from the left and top edges: x from 3 up to 8 marks 3, 5 and 7.
    for (int x = r.left; x < r.right; x += 2) {
        SetPixel(dc, x, r.top, color);
        SetPixel(dc, x, r.bottom - 1, color);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        SetPixel(dc, r.left, y, color);
        SetPixel(dc, r.right - 1, y, color);
    }
}

COLORREF LabelTextColor(HWND window, int enabledColorIndex) {
    return GetSysColor(IsWindowEnabled(window) ? enabledColorIndex : COLOR_GRAYTEXT);
}

// SendMessageA returns after the parent has handled the command, and the handler may have
// destroyed the control by then. The id is cut to 16 bits to fit beside the code.
void NotifyParent(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    auto id = static_cast<WORD>(GetDlgCtrlID(control));
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

} // namespace platform::stdctl
