// "BUTTON": push buttons (plain and default) and group boxes.
#include "stdctl/control_procs.h"
#include "stdctl/control_util.h"

namespace platform::stdctl {
namespace {

// Pressed and tracking are separate because they part ways during a drag: with the mouse button
// held and the pointer moved off the control, tracking stays true while pressed turns false.
struct ButtonState {
    HFONT font = nullptr;
    bool pressed = false;   // drawn pushed in
    bool tracking = false;  // the mouse went down on the button and is captured
    bool spaceDown = false; // Space is held on the focused button
};

// The low four bits of the style hold one type number, not independent flags, so they are compared
// as a whole. BS_GROUPBOX is 7 and BS_DEFPUSHBUTTON is 1; testing a single bit would take a group
// box for a default button.
bool IsGroupBox(HWND window) {
    return (WindowStyle(window) & 0xF) == BS_GROUPBOX;
}
bool IsDefault(HWND window) {
    return (WindowStyle(window) & 0xF) == BS_DEFPUSHBUTTON;
}

// PtInRect leaves out the right and bottom edges: an 80-pixel-wide button accepts x from 0 to 79.
// During capture the coordinates can be negative, which MouseX and MouseY preserve.
bool Inside(HWND window, LPARAM lParam) {
    RECT client = ClientRect(window);
    return PtInRect(&client, POINT{MouseX(lParam), MouseY(lParam)});
}

// Returning early when nothing changes keeps mouse moves and repeated Space key-downs from causing
// a repaint each time.
void SetPressed(HWND window, ButtonState& state, bool pressed) {
    if (state.pressed == pressed) return;
    state.pressed = pressed;
    InvalidateRect(window, nullptr, FALSE);
}

// Mouse, Space and BM_CLICK all end here, so a disabled button sends no BN_CLICKED whichever way
// it is triggered.
void Click(HWND window) {
    if (!IsWindowEnabled(window)) return;
    NotifyParent(window, BN_CLICKED);
}

void PaintPushButton(HWND window, const ButtonState& state, HDC dc) {
    RECT rect = ClientRect(window);
    FillSysColor(dc, rect, COLOR_BTNFACE);
    bool focused = GetFocus() == window;
    if (IsDefault(window) || focused) {
        // The default button (and, as in the classic look, the focused one) wears a
        // black outer line around its edge.
        FrameSolid(dc, rect, GetSysColor(COLOR_3DDKSHADOW));
        // Shrinking rect moves the edge, text and focus mark inside the black line. A 75x23 button
        // goes to (1,1,74,22), which puts the text in (3,3,72,20), or (4,4,73,21) when pressed.
        rect = RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    }
    if (state.pressed)
        PressedEdge(dc, rect);
    else
        RaisedEdge(dc, rect);

    RECT textRect{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
    if (state.pressed) OffsetRectBy(textRect, 1, 1);
    std::string text = WindowText(window);
    Selection font(dc, ControlFont(state.font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, LabelTextColor(window, COLOR_BTNTEXT));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_HIDEPREFIX);
    if (focused) {
        // Measured from rect rather than textRect, so the focus mark stays put while the pressed
        // label shifts.
        RECT mark{rect.left + 3, rect.top + 3, rect.right - 3, rect.bottom - 3};
        DottedFocusRect(dc, mark);
    }
}

void PaintGroupBox(HWND window, const ButtonState& state, HDC dc) {
    RECT rect = ClientRect(window);
    // The font has to be selected before measuring, as both the metrics and DT_CALCRECT depend on
    // it.
    Selection font(dc, ControlFont(state.font));
    std::string text = WindowText(window);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    RECT measured{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &measured,
              DT_SINGLELINE | DT_HIDEPREFIX | DT_CALCRECT);
    SIZE textSize{measured.right, measured.bottom};

    // The etched frame: a shadow line with a highlight line just inside and below it,
    // its top running through the middle of the caption's line.
    RECT frame{rect.left, rect.top + metrics.tmHeight / 2, rect.right, rect.bottom};
    RECT outer{frame.left, frame.top, frame.right - 1, frame.bottom - 1};
    RECT inner{frame.left + 1, frame.top + 1, frame.right, frame.bottom};
    // The two frames cross at the top right and bottom left. The highlight goes first so that the
    // shadow line wins there.
    FrameSolid(dc, inner, GetSysColor(COLOR_BTNHIGHLIGHT));
    FrameSolid(dc, outer, GetSysColor(COLOR_BTNSHADOW));

    if (text.empty()) return;
    // The caption's background covers the frame line behind it, with two pixels spare on either
    // side. A 40-pixel caption fills x 8 to 52 and its text starts at 10. The clamp below keeps 8
    // pixels of frame at the right for long captions.
    RECT textRect{rect.left + 8, rect.top, rect.left + 8 + textSize.cx + 4,
                  rect.top + metrics.tmHeight};
    if (textRect.right > rect.right - 8) textRect.right = rect.right - 8;
    FillSysColor(dc, textRect, COLOR_BTNFACE);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, LabelTextColor(window, COLOR_BTNTEXT));
    RECT label{textRect.left + 2, textRect.top, textRect.right, textRect.bottom};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &label,
              DT_LEFT | DT_SINGLELINE | DT_HIDEPREFIX);
}

void Paint(HWND window, const ButtonState& state, HDC dc) {
    if (IsGroupBox(window))
        PaintGroupBox(window, state, dc);
    else
        PaintPushButton(window, state, dc);
}

LRESULT HandleMessage(HWND window, ButtonState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    bool group = IsGroupBox(window);

    switch (message) {
    case WM_SETFONT:
        state.font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state.font);
    case WM_GETDLGCODE:
        if (group) return DLGC_STATIC;
        return DLGC_BUTTON | (IsDefault(window) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case WM_NCHITTEST:
        // A group box lets the mouse through to what lies inside it.
        if (group) return HTTRANSPARENT;
        break;
    case WM_SETTEXT:
    case WM_ENABLE: {
        // DefWindowProcA runs first so that the new text or enabled state is in place when the
        // control repaints.
        LRESULT result = DefWindowProcA(window, message, wParam, lParam);
        if (message == WM_ENABLE && !wParam) {
            // Disabling abandons a press in progress: a later button-up or Space-up finds its flag
            // cleared and does not click.
            state.tracking = state.spaceDown = false;
            state.pressed = false;
        }
        InvalidateRect(window, nullptr, TRUE);
        return message == WM_SETTEXT ? TRUE : result;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The key-up will go to the newly focused window, so the button would otherwise stay
        // pushed in. Losing focus this way does not click.
        if (message == WM_KILLFOCUS && state.spaceDown) {
            state.spaceDown = false;
            SetPressed(window, state, false);
        }
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    // Group boxes leave here; the mouse and keyboard handling below is for push buttons.
    if (group) return DefWindowProcA(window, message, wParam, lParam);

    switch (message) {
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS the second press of a quick pair arrives as a double click. Treating it as
    // an ordinary press keeps fast clicking from losing clicks.
    case WM_LBUTTONDBLCLK:
        if (!IsWindowEnabled(window)) return 0;
        SetFocus(window);
        SetCapture(window);
        state.tracking = true;
        SetPressed(window, state, true);
        return 0;
    case WM_MOUSEMOVE:
        if (state.tracking) SetPressed(window, state, Inside(window, lParam));
        return 0;
    case WM_LBUTTONUP:
        if (!state.tracking) return 0;
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this procedure;
        // that case then has nothing to undo.
        state.tracking = false;
        SetPressed(window, state, false);
        ReleaseCapture();
        // The click comes last because the parent may destroy the button while handling it, and
        // `state` with it. Don't touch `state` after this call; the Space key-up follows the same
        // order.
        if (Inside(window, lParam)) Click(window);
        return 0;
    case WM_CAPTURECHANGED:
        if (state.tracking) {
            state.tracking = false;
            SetPressed(window, state, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && IsWindowEnabled(window)) {
            state.spaceDown = true;
            SetPressed(window, state, true);
            return 0;
        }
        break;
    case WM_KEYUP:
        if (wParam == VK_SPACE && state.spaceDown) {
            state.spaceDown = false;
            SetPressed(window, state, false);
            Click(window);
            return 0;
        }
        break;
    case BM_CLICK:
        Click(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProc<ButtonState>(window, message, wParam, lParam, HandleMessage, Paint);
}

} // namespace platform::stdctl
