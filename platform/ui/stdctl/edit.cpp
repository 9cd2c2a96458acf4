// "EDIT", single line: typing, deleting, moving the caret, selecting, and paste.
#include "a11y/a11y.h"
#include "stdctl/clipboard.h"
#include "stdctl/control_procs.h"
#include "stdctl/control_util.h"

#include <algorithm>
#include <string_view>

namespace platform::stdctl {
namespace {

constexpr int kMargin = 2; // between the edge and the text

// caret and anchor are byte offsets into `text`, not character counts. `text` is the control's
// working copy; Changed passes edits on to the window's own text so that GetWindowTextA sees them.
struct EditState {
    HFONT font = nullptr;
    std::string text;
    size_t caret = 0;
    size_t anchor = 0; // the other end of the selection; equal to caret when none
    int scroll = 0;    // pixels of text hidden left of the box
    bool dragging = false;
};

// Texts are UTF-8: the caret moves over whole characters, never into one.
bool IsContinuation(char c) {
    // UTF-8 continuation bytes have 10 as their top two bits: A9 masks to 80, while the lead byte
    // C3 masks to C0.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
// Steps over one byte and then over any continuation bytes. In "aé" (61 C3 A9) offset 1 leads to
// 3; at the end it stays put.
size_t NextBoundary(const std::string& text, size_t at) {
    if (at >= text.size()) return text.size();
    ++at;
    while (at < text.size() && IsContinuation(text[at]))
        ++at;
    return at;
}
// The mirror of NextBoundary: in "aé" offset 3 steps back over A9 to 1, and 0 stays 0.
size_t PreviousBoundary(const std::string& text, size_t at) {
    if (at == 0) return 0;
    --at;
    while (at > 0 && IsContinuation(text[at]))
        --at;
    return at;
}

size_t SelectionStart(const EditState& s) {
    return std::min(s.caret, s.anchor);
}
size_t SelectionEnd(const EditState& s) {
    return std::max(s.caret, s.anchor);
}

// The window layer draws the border (WS_BORDER, WS_EX_CLIENTEDGE) outside the client area.
RECT TextArea(HWND window) {
    RECT rect = ClientRect(window);
    return RECT{rect.left + kMargin, rect.top, rect.right - kMargin, rect.bottom};
}

// Measures with a screen DC of the control, in the control's font.
class Measure {
  public:
    Measure(HWND window, HFONT font)
        : window_(window), dc_(GetDC(window)), select_(dc_, ControlFont(font)) {}
    ~Measure() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    // A copy would release the same DC a second time.
    Measure(const Measure&) = delete;
    Measure& operator=(const Measure&) = delete;
    int Width(std::string_view text) const {
        SIZE size{0, 0};
        if (dc_ && !text.empty())
            GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    int Height() const {
        TEXTMETRICA metrics{};
        if (dc_) GetTextMetricsA(dc_, &metrics);
        return metrics.tmHeight;
    }

  private:
    HWND window_;
    // Must stay declared before select_, whose initialiser uses it: members are initialised in
    // declaration order.
    HDC dc_;
    Selection select_;
};

// Scrolls just far enough to show the caret. In a 100-pixel area with the caret at 150 and no
// scroll, scroll becomes 51 and the caret stands in the last column, 99.
void KeepCaretVisible(HWND window, EditState& s) {
    Measure measure(window, s.font);
    RECT area = TextArea(window);
    int width = std::max(1L, static_cast<long>(area.right - area.left));
    int caretX = measure.Width(std::string_view(s.text).substr(0, s.caret));
    if (caretX < s.scroll) s.scroll = caretX;
    if (caretX - s.scroll > width - 1) s.scroll = caretX - width + 1;
    int total = measure.Width(s.text);
    // Pulls the text back after it shrinks, so that no needless gap remains on the right. Text 60
    // pixels wide in a 100-pixel area always ends with scroll 0.
    s.scroll = std::max(0, std::min(s.scroll, std::max(0, total - width + 1)));
}

// The common last step of edits and caret moves. The text goes straight to DefWindowProcA, because
// sending WM_SETTEXT to the window would run this control's own handler and reset caret and
// scroll. EN_CHANGE goes last, when text, caret and scroll agree; the parent may destroy the
// control in response, so callers must not use `s` afterwards.
void Changed(HWND window, EditState& s, bool textChanged) {
    if (textChanged)
        DefWindowProcA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.text.c_str()));
    KeepCaretVisible(window, s);
    InvalidateRect(window, nullptr, FALSE);
    a11y::CaretMoved(window);
    if (textChanged) NotifyParent(window, EN_CHANGE);
}

// Typing, pasting and deleting all come through here. An empty `with` deletes, and an empty
// selection inserts. With "hello", anchor 1, caret 3 and "X", the text becomes "hXlo" and the
// caret 2.
void ReplaceSelection(HWND window, EditState& s, std::string_view with) {
    size_t start = SelectionStart(s);
    s.text.replace(start, SelectionEnd(s) - start, with);
    s.caret = s.anchor = start + with.size();
    Changed(window, s, true);
}

void Paste(HWND window, EditState& s) {
    std::string text = ReadClipboardText();
    // A single-line box takes the clipboard's first line.
    size_t lineEnd = text.find_first_of("\r\n");
    if (lineEnd != std::string::npos) text.resize(lineEnd);
    // When the clipboard is empty or starts with a line break, the selection is kept rather than
    // deleted.
    if (!text.empty()) ReplaceSelection(window, s, text);
}

// The character boundary nearest to client x.
size_t PositionAt(HWND window, const EditState& s, int x) {
    Measure measure(window, s.font);
    // Turns the client coordinate into a distance from the start of the text, undoing the margin
    // and the scroll.
    int target = x - TextArea(window).left + s.scroll;
    int previous = 0;
    for (size_t at = 0; at < s.text.size();) {
        size_t next = NextBoundary(s.text, at);
        int here = measure.Width(std::string_view(s.text).substr(0, next));
        // The midpoint of each character decides. With characters 10 pixels wide, target 14 is
        // below (10 + 20) / 2 = 15 and gives offset 1, while 15 gives offset 2.
        if (target < (previous + here) / 2) return at;
        previous = here;
        at = next;
    }
    return s.text.size();
}

// Extending leaves the anchor behind, so the selection grows or shrinks; otherwise both ends meet
// at `to`.
void MoveCaret(HWND window, EditState& s, size_t to, bool extend) {
    s.caret = to;
    if (!extend) s.anchor = to;
    Changed(window, s, false);
}

// Returns true for a key it has used up; on false, HandleMessage passes the key to DefWindowProcA.
bool KeyDown(HWND window, EditState& s, WPARAM key) {
    // GetKeyState reports a held key in its top bit, which makes the result negative.
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool control = GetKeyState(VK_CONTROL) < 0;
    switch (key) {
    case VK_LEFT:
        // Without Shift, an arrow key first collapses a selection to the end it points at instead
        // of moving by a character. With 2 to 5 selected, Left goes to 2 and Right to 5.
        if (!shift && s.caret != s.anchor)
            MoveCaret(window, s, SelectionStart(s), false);
        else
            MoveCaret(window, s, PreviousBoundary(s.text, s.caret), shift);
        return true;
    case VK_RIGHT:
        if (!shift && s.caret != s.anchor)
            MoveCaret(window, s, SelectionEnd(s), false);
        else
            MoveCaret(window, s, NextBoundary(s.text, s.caret), shift);
        return true;
    case VK_HOME:
        MoveCaret(window, s, 0, shift);
        return true;
    case VK_END:
        MoveCaret(window, s, s.text.size(), shift);
        return true;
    case VK_BACK:
        // Handled as a key, so the character that follows it (8) is not needed.
        if (s.caret == s.anchor) s.anchor = PreviousBoundary(s.text, s.caret);
        // With nothing to delete, at the start of the text, the two ends are still equal: the text
        // stays as it is and no EN_CHANGE goes out. Delete does the same at the end.
        if (s.caret != s.anchor) ReplaceSelection(window, s, {});
        return true;
    case VK_DELETE:
        if (s.caret == s.anchor) s.anchor = NextBoundary(s.text, s.caret);
        if (s.caret != s.anchor) ReplaceSelection(window, s, {});
        return true;
    case 'V':
        if (!control) return false;
        // Sent as a message rather than calling Paste directly, so a subclass can intercept
        // WM_PASTE.
        SendMessageA(window, WM_PASTE, 0, 0);
        return true;
    case 'A':
        if (!control) return false;
        // The anchor is set first, because MoveCaret with extend true keeps it and moves the caret
        // alone.
        s.anchor = 0;
        MoveCaret(window, s, s.text.size(), true);
        return true;
    }
    return false;
}

void Char(HWND window, EditState& s, WPARAM code) {
    // Control characters, and letters typed with Ctrl (shortcuts, handled as keys), are
    // not text. Ctrl with Alt is AltGr, which types characters.
    bool shortcut = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
    if (code < 0x20 || code == 0x7F || code > 0xFF || shortcut) return;
    char c = static_cast<char>(code);
    ReplaceSelection(window, s, std::string_view(&c, 1));
}

// Draws the line in up to three pieces: before, inside and after the selection. The background is
// filled here because ControlProc ignores WM_ERASEBKGND.
void Paint(HWND window, const EditState& s, HDC dc) {
    RECT client = ClientRect(window);
    bool enabled = IsWindowEnabled(window);
    FillSysColor(dc, client, enabled ? COLOR_WINDOW : COLOR_BTNFACE);

    RECT area = TextArea(window);
    Selection font(dc, ControlFont(s.font));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    // Centres the line vertically: 20 pixels of area and a 13-pixel font leave 3 above. A font
    // taller than the area starts at the top.
    int y =
        area.top + std::max(0L, static_cast<long>((area.bottom - area.top - metrics.tmHeight) / 2));
    int x = area.left - s.scroll;
    SetBkMode(dc, TRANSPARENT);

    bool focused = GetFocus() == window;
    // Without focus both ends are 0, so the selection is hidden and the last draw call covers the
    // whole text in the normal colour. The stored selection is unaffected.
    size_t start = focused ? SelectionStart(s) : 0;
    size_t end = focused ? SelectionEnd(s) : 0;
    std::string_view text(s.text);
    auto width = [&](std::string_view part) {
        SIZE size{0, 0};
        if (!part.empty())
            GetTextExtentPoint32A(dc, part.data(), static_cast<int>(part.size()), &size);
        return static_cast<int>(size.cx);
    };
    auto draw = [&](std::string_view part, int at, COLORREF color) {
        if (part.empty()) return;
        SetTextColor(dc, color);
        ExtTextOutA(dc, at, y, ETO_CLIPPED, &area, part.data(), static_cast<UINT>(part.size()),
                    nullptr);
    };
    COLORREF normal = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    int selLeft = x + width(text.substr(0, start));
    int selRight = x + width(text.substr(0, end));
    draw(text.substr(0, start), x, normal);
    if (end > start) {
        // The fill is not clipped to the text area as ExtTextOutA is with ETO_CLIPPED, so the band
        // is cut to it by hand. A selection scrolled out of view gives an inverted band, which
        // FillSolid skips.
        RECT band{std::max(selLeft, static_cast<int>(area.left)), y,
                  std::min(selRight, static_cast<int>(area.right)), y + metrics.tmHeight};
        FillSysColor(dc, band, COLOR_HIGHLIGHT);
        draw(text.substr(start, end - start), selLeft, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    draw(text.substr(end), selRight, normal);

    if (focused) {
        int caretX = x + width(text.substr(0, s.caret));
        // A caret scrolled out of view is not drawn; one pixel of the left margin is allowed.
        if (caretX >= area.left - 1 && caretX <= area.right)
            VerticalLine(dc, caretX, y, y + metrics.tmHeight, GetSysColor(COLOR_WINDOWTEXT));
    }
}

LRESULT HandleMessage(HWND window, EditState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // State exists from WM_NCCREATE, but the text given at creation is copied here, once the
        // window holds it.
        s.text = WindowText(window);
        return 0;
    case WM_SETFONT:
        s.font = reinterpret_cast<HFONT>(wParam);
        // Widths change with the font, so the old scroll may no longer show the caret.
        KeepCaretVisible(window, s);
        if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.font);
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT:
        DefWindowProcA(window, message, wParam, lParam);
        // A null pointer counts as empty text. Setting the text this way sends no EN_CHANGE,
        // unlike edits that go through Changed.
        s.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        s.caret = s.anchor = 0;
        s.scroll = 0;
        InvalidateRect(window, nullptr, FALSE);
        return TRUE;
    case EM_SETSEL: {
        // (0, -1) selects everything; a start of -1 removes the selection.
        auto start = static_cast<int>(static_cast<intptr_t>(wParam));
        auto end = static_cast<int>(lParam);
        size_t size = s.text.size();
        if (start < 0) {
            s.anchor = s.caret;
        } else {
            // Offsets are in bytes and limited to the text's size. For a 5-byte text, (0, -1)
            // gives anchor 0 and caret 5, and (4, 2) gives anchor 4 and caret 2, a selection made
            // backwards.
            size_t from = std::min(static_cast<size_t>(start), size);
            size_t to = end < 0 ? size : std::min(static_cast<size_t>(end), size);
            s.anchor = from;
            s.caret = to;
        }
        Changed(window, s, false);
        return 0;
    }
    case EM_GETSEL: {
        auto start = static_cast<DWORD>(SelectionStart(s));
        auto end = static_cast<DWORD>(SelectionEnd(s));
        // Either pointer may be null. The packed return value carries just the low 16 bits of each
        // end, so longer texts need the pointers.
        if (auto* out = reinterpret_cast<DWORD*>(wParam)) *out = start;
        if (auto* out = reinterpret_cast<DWORD*>(lParam)) *out = end;
        return MAKELONG(start, end);
    }
    case WM_PASTE:
        Paste(window, s);
        return 0;
    case WM_CHAR:
        Char(window, s, wParam);
        return 0;
    case WM_KEYDOWN:
        if (KeyDown(window, s, wParam)) return 0;
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus(window);
        s.caret = s.anchor = PositionAt(window, s, MouseX(lParam));
        s.dragging = true;
        SetCapture(window);
        Changed(window, s, false);
        return 0;
    case WM_MOUSEMOVE:
        // Capture keeps the moves coming outside the box, where PositionAt can pick text beyond
        // the visible part and Changed scrolls to it.
        if (s.dragging) MoveCaret(window, s, PositionAt(window, s, MouseX(lParam)), true);
        return 0;
    case WM_LBUTTONUP:
        if (s.dragging) {
            // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED comes back to this handler.
            s.dragging = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        s.dragging = false;
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        // Paint shows the caret and selection with focus and other colours when disabled, so each
        // of these changes needs a repaint.
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProc<EditState>(window, message, wParam, lParam, HandleMessage, Paint);
}

} // namespace platform::stdctl
