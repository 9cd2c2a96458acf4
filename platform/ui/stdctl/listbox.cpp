// "LISTBOX": a single-selection list of texts with keyboard and mouse selection, a scroll
// that keeps the selection in view, and with WS_VSCROLL a scroll bar when the items do not
// fit.
#include "a11y/a11y.h"
#include "stdctl/control_procs.h"
#include "stdctl/control_util.h"
#include "stdctl/scroll_bar.h"

#include <algorithm>
#include <cctype>
#include <strings.h>
#include <vector>

namespace platform::stdctl {
namespace {

// State kept for one list box. Apart from LB_ERR, selection is an index into items, so code that
// inserts or clears items must adjust selection, caret and top with them.
struct ListBoxState {
    HFONT font = nullptr;
    std::vector<std::string> items;
    int selection = LB_ERR;
    int caret = 0;       // the item with the focus mark; the selection when there is one
    int top = 0;         // first item shown
    int dragOffset = -1; // while the thumb is dragged: the mouse's distance to its top
};

int Count(const ListBoxState& s) {
    return static_cast<int>(s.items.size());
}

int ItemHeight(HWND window, HFONT font);

// Counts whole rows only: a client height of 100 with 13-pixel items gives 7, although Paint also
// draws the cut-off eighth. The minimum of 1 keeps paging and clamping meaningful in a window
// lower than one item.
int RowsIn(HWND window, const ListBoxState& s) {
    RECT client = ClientRect(window);
    return std::max(1, static_cast<int>(client.bottom / ItemHeight(window, s.font)));
}

bool HasScrollBar(HWND window, const ListBoxState& s) {
    return (WindowStyle(window) & WS_VSCROLL) && Count(s) > RowsIn(window, s);
}

// The window layer draws the border (WS_BORDER, WS_EX_CLIENTEDGE) outside the client area;
// the scroll bar, when shown, takes the right edge of the client area.
RECT ItemArea(HWND window, const ListBoxState& s) {
    RECT area = ClientRect(window);
    if (HasScrollBar(window, s)) area.right = std::max<LONG>(0, area.right - kScrollBarWidth);
    return area;
}

// The furthest scroll position is the one that puts the last item in the last whole row: 10 items
// in 7 rows give 3, the same limit ClampTop uses.
ScrollRange Range(HWND window, const ListBoxState& s) {
    int rows = RowsIn(window, s);
    return ScrollRange{s.top, std::max(0, Count(s) - rows), rows};
}

// Painting, hit testing and thumb dragging all take their geometry from here, so they agree on
// where the thumb is. The strip must match the width ItemArea cuts off.
ScrollBarLayout BarLayout(HWND window, const ListBoxState& s) {
    RECT client = ClientRect(window);
    RECT bar{std::max<LONG>(0, client.right - kScrollBarWidth), 0, client.right, client.bottom};
    return LayOutScrollBar(bar, Range(window, s));
}

int ItemHeight(HWND window, HFONT font) {
    HDC dc = GetDC(window);
    // Without a device context the font cannot be measured, so a fixed height stands in.
    if (!dc) return 13;
    TEXTMETRICA metrics{};
    {
        // The inner block ends the font selection before the device context is released.
        Selection select(dc, ControlFont(font));
        GetTextMetricsA(dc, &metrics);
    }
    ReleaseDC(window, dc);
    // RowsIn and IndexAt divide by this height, so it must not be 0.
    return std::max(1L, static_cast<long>(metrics.tmHeight));
}

int VisibleRows(HWND window, const ListBoxState& s) {
    return RowsIn(window, s);
}

// Keeps top between 0 and the last position that still fills the window, so that no empty rows
// appear below the items after the window grows or the font shrinks.
void ClampTop(HWND window, ListBoxState& s) {
    int maxTop = std::max(0, Count(s) - VisibleRows(window, s));
    s.top = std::clamp(s.top, 0, maxTop);
}

void ScrollToSelection(HWND window, ListBoxState& s) {
    if (s.selection >= 0) {
        int rows = VisibleRows(window, s);
        if (s.selection < s.top) s.top = s.selection;
        // Moves just far enough to make the selection the last whole row: with 7 rows, selecting
        // item 9 from top 0 gives top 3, showing items 3 to 9.
        if (s.selection >= s.top + rows) s.top = s.selection - rows + 1;
    }
    ClampTop(window, s);
}

bool Notifies(HWND window) {
    return WindowStyle(window) & LBS_NOTIFY;
}

// Selects `index` (LB_ERR for none); `notify` for changes the user made.
void Select(HWND window, ListBoxState& s, int index, bool notify) {
    // An index past either end clears the selection instead of being moved to the nearest item.
    if (index >= Count(s)) index = LB_ERR;
    if (index < 0) index = LB_ERR;
    bool changed = index != s.selection;
    s.selection = index;
    // Clearing the selection leaves the caret where it was, so KeyDown can pick up from there.
    if (index >= 0) s.caret = index;
    ScrollToSelection(window, s);
    InvalidateRect(window, nullptr, FALSE);
    if (changed) a11y::SelectionChanged(window);
    // Sent last, once selection, caret and top agree, since the parent may query the list while
    // handling it. Selecting the same item again sends nothing.
    if (notify && changed && Notifies(window)) NotifyParent(window, LBN_SELCHANGE);
}

int IndexAt(HWND window, const ListBoxState& s, int y) {
    RECT area = ItemArea(window, s);
    if (y < area.top) return LB_ERR;
    // With top 5 and 13-pixel rows, y = 30 lies in the third row shown and gives 5 + 2 = 7. A
    // point below the last item gives LB_ERR.
    int index = s.top + (y - area.top) / ItemHeight(window, s.font);
    return index < Count(s) ? index : LB_ERR;
}

int AddString(HWND window, ListBoxState& s, const char* text) {
    std::string item = text ? text : "";
    auto at = s.items.end();
    if (WindowStyle(window) & LBS_SORT)
        at = std::upper_bound(s.items.begin(), s.items.end(), item,
                              [](const std::string& a, const std::string& b) {
                                  return strcasecmp(a.c_str(), b.c_str()) < 0;
                              });
    // Taken before the insertion, which can invalidate the iterator.
    int index = static_cast<int>(at - s.items.begin());
    s.items.insert(at, std::move(item));
    // Items from index on move down by one, so the selection follows its text. LB_ERR is negative
    // and stays as it is.
    if (s.selection >= index) ++s.selection;
    // The count already includes the new item; the check keeps the caret at 0 when the first item
    // arrives.
    if (s.caret >= index && Count(s) > 1) ++s.caret;
    InvalidateRect(window, nullptr, FALSE);
    return index;
}

// Type-ahead: the next item after the caret, going round, whose text starts with `typed`
// (without regard to case) is selected.
bool TypeAhead(HWND window, ListBoxState& s, WPARAM typed) {
    unsigned char wanted = static_cast<unsigned char>(typed);
    // Control characters and the space are not searched for and go on to the default handling.
    if (wanted <= ' ' || s.items.empty()) return false;
    int count = Count(s);
    for (int step = 1; step <= count; ++step) {
        // Starting one past the caret lets a repeated letter step through its matches. With 5
        // items and the caret on 3 the order is 4, 0, 1, 2, 3, so the caret's own item comes last.
        int i = (s.caret + step) % count;
        const std::string& text = s.items[static_cast<size_t>(i)];
        if (!text.empty() &&
            std::tolower(static_cast<unsigned char>(text[0])) == std::tolower(wanted)) {
            Select(window, s, i, true);
            return true;
        }
    }
    // A letter without a match still counts as handled.
    return true;
}

bool KeyDown(HWND window, ListBoxState& s, WPARAM key) {
    // In an empty list the arrows are still consumed, though there is nothing to select.
    if (s.items.empty()) return key == VK_UP || key == VK_DOWN;
    int rows = VisibleRows(window, s);
    // Without a selection the keys start from the caret: the first press selects it.
    int current = s.selection;
    if (current < 0 && (key == VK_UP || key == VK_DOWN)) {
        Select(window, s, std::min(s.caret, Count(s) - 1), true);
        return true;
    }
    int next = current;
    switch (key) {
    case VK_UP:
        next = current <= 0 ? 0 : current - 1;
        break;
    case VK_DOWN:
        next = current < 0 ? 0 : std::min(current + 1, Count(s) - 1);
        break;
    case VK_PRIOR:
        // A page is one row less than the window shows, which keeps one item in common: with 7
        // rows, item 10 leads to item 4.
        next = std::max(0, current - (rows - 1));
        break;
    case VK_NEXT:
        // Without a selection current is negative; raising it to 0 makes the first page step count
        // from the first item.
        next = std::min(Count(s) - 1, std::max(0, current) + rows - 1);
        break;
    case VK_HOME:
        next = 0;
        break;
    case VK_END:
        next = Count(s) - 1;
        break;
    default:
        return false;
    }
    Select(window, s, next, true);
    return true;
}

void ScrollTo(HWND window, ListBoxState& s, int top) {
    int previous = s.top;
    s.top = top;
    ClampTop(window, s);
    // Compared after clamping, so scrolling against either end causes no repaint.
    if (s.top != previous) InvalidateRect(window, nullptr, FALSE);
}

// A press on the scroll bar scrolls (or starts dragging the thumb); true if it was there.
bool ScrollBarClick(HWND window, ListBoxState& s, LPARAM lParam) {
    if (!HasScrollBar(window, s)) return false;
    ScrollBarLayout layout = BarLayout(window, s);
    POINT point{MouseX(lParam), MouseY(lParam)};
    int rows = RowsIn(window, s);
    switch (HitScrollBar(layout, point)) {
    case ScrollHit::None:
        return false;
    case ScrollHit::LineUp:
        ScrollTo(window, s, s.top - 1);
        break;
    case ScrollHit::LineDown:
        ScrollTo(window, s, s.top + 1);
        break;
    case ScrollHit::PageUp:
        ScrollTo(window, s, s.top - rows);
        break;
    case ScrollHit::PageDown:
        ScrollTo(window, s, s.top + rows);
        break;
    case ScrollHit::Thumb:
        // Remembers where the thumb was gripped: a press at y = 40 on a thumb starting at 30
        // stores 10, and a move to 55 then asks for a thumb top of 45. The capture keeps the moves
        // coming when the mouse leaves the window.
        s.dragOffset = point.y - layout.thumb.top;
        SetCapture(window);
        break;
    }
    return true;
}

void Paint(HWND window, const ListBoxState& s, HDC dc) {
    RECT client = ClientRect(window);
    FillSysColor(dc, client, IsWindowEnabled(window) ? COLOR_WINDOW : COLOR_BTNFACE);
    RECT area = ItemArea(window, s);
    if (HasScrollBar(window, s)) PaintScrollBar(dc, BarLayout(window, s));
    Selection font(dc, ControlFont(s.font));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    int height = std::max(1L, static_cast<long>(metrics.tmHeight));
    SetBkMode(dc, TRANSPARENT);
    bool focused = GetFocus() == window;
    COLORREF normal = GetSysColor(IsWindowEnabled(window) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);

    // Goes on while a row's top is inside the area, so a partly visible last row is drawn too, cut
    // off at the bottom edge.
    for (int i = s.top, y = area.top; i < Count(s) && y < area.bottom; ++i, y += height) {
        RECT row{area.left, y, area.right, std::min(y + height, static_cast<int>(area.bottom))};
        bool selected = i == s.selection;
        if (selected) FillSysColor(dc, row, COLOR_HIGHLIGHT);
        SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : normal);
        const std::string& text = s.items[static_cast<size_t>(i)];
        RECT textRect{row.left + 2, row.top, row.right, row.bottom};
        ExtTextOutA(dc, textRect.left, y, ETO_CLIPPED, &textRect, text.c_str(),
                    static_cast<UINT>(text.size()), nullptr);
        // The mark shows on the highlight as well as off it.
        if (i == s.caret && focused)
            DottedFocusRect(dc, row, selected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    }
}

LRESULT HandleMessage(HWND window, ListBoxState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    // Going through intptr_t keeps the sign, so LB_SETCURSEL with -1 arrives as LB_ERR and clears
    // the selection.
    auto index = static_cast<int>(static_cast<intptr_t>(wParam));

    switch (message) {
    case WM_SETFONT:
        s.font = reinterpret_cast<HFONT>(wParam);
        // Another font changes the row height and with it the number of rows, so top has to be
        // worked out again.
        ScrollToSelection(window, s);
        if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.font);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING:
        return AddString(window, s, reinterpret_cast<const char*>(lParam));
    case LB_RESETCONTENT:
        s.items.clear();
        s.selection = LB_ERR;
        s.caret = 0;
        s.top = 0;
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case LB_GETCOUNT:
        return Count(s);
    case LB_SETCURSEL:
        // A change made by the program is not reported to the parent, though accessibility still
        // hears of it.
        Select(window, s, index, false);
        return index >= 0 && index < Count(s) ? index : LB_ERR;
    case LB_GETCURSEL:
        return s.selection;
    case LB_GETTEXTLEN:
        if (index < 0 || index >= Count(s)) return LB_ERR;
        return static_cast<LRESULT>(s.items[static_cast<size_t>(index)].size());
    case LB_GETTEXT: {
        // The caller's buffer must hold LB_GETTEXTLEN + 1 characters, as the platform asks.
        if (index < 0 || index >= Count(s) || !lParam) return LB_ERR;
        const std::string& text = s.items[static_cast<size_t>(index)];
        auto* out = reinterpret_cast<char*>(lParam);
        // copy writes no terminator, hence the line after it.
        text.copy(out, text.size());
        out[text.size()] = '\0';
        return static_cast<LRESULT>(text.size());
    }
    case LB_GETTOPINDEX:
        return s.top;
    case LB_GETCARETINDEX:
        return s.caret;
    case WM_LBUTTONDOWN: {
        SetFocus(window);
        // The scroll bar is tried first, so a press on it never selects the item level with it.
        if (ScrollBarClick(window, s, lParam)) return 0;
        int at = IndexAt(window, s, MouseY(lParam));
        if (at != LB_ERR) Select(window, s, at, true);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        if (ScrollBarClick(window, s, lParam)) return 0;
        int at = IndexAt(window, s, MouseY(lParam));
        if (at == LB_ERR) return 0;
        Select(window, s, at, true);
        if (Notifies(window)) NotifyParent(window, LBN_DBLCLK);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s.dragOffset >= 0)
            ScrollTo(window, s,
                     PositionForThumb(BarLayout(window, s), Range(window, s),
                                      MouseY(lParam) - s.dragOffset));
        return 0;
    case WM_LBUTTONUP:
        if (s.dragOffset >= 0) {
            // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED back to this window.
            s.dragOffset = -1;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture in any other way ends the drag too; otherwise later moves would keep
        // scrolling.
        s.dragOffset = -1;
        return 0;
    case WM_KEYDOWN:
        if (KeyDown(window, s, wParam)) return 0;
        break;
    case WM_CHAR:
        if (TypeAhead(window, s, wParam)) return 0;
        break;
    case WM_MOUSEWHEEL: {
        // Three rows per notch; the selection stays where it is.
        int notches = static_cast<short>(HIWORD(wParam)) / 120;
        s.top -= notches * 3;
        ClampTop(window, s);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    case WM_SIZE:
        ScrollToSelection(window, s);
        break;
    case WM_SETFOCUS:
    // Focus decides whether the dotted mark shows, and enabling changes the colours, so all three
    // need a repaint.
    case WM_KILLFOCUS:
    case WM_ENABLE:
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

LRESULT CALLBACK ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProc<ListBoxState>(window, message, wParam, lParam, HandleMessage, Paint);
}

} // namespace platform::stdctl
