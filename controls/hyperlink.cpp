// The hyperlink control: its class, window procedure, fonts, paint and hover test.
#include "controls/hyperlink.h"

#include "platform/gdi_scope.h"
#include "resources/resource_ids.h"

#include <algorithm>
#include <optional>
#include <string>

namespace controls {

namespace {

// The window property that holds the address of the link target (named like the cursor).
constexpr char kTargetProperty[] = "LINKCURSOR";
constexpr int kFontPoints = 8;
constexpr int kTextBufferSize = 1024;
constexpr char kOpenFailedCaption[] = "Error";

// Shared by every link window.
struct LinkClassState {
    HCURSOR cursor = nullptr;
    // Made with the first live window and deleted with the last.
    std::optional<platform::GdiObject> normalFont;
    std::optional<platform::GdiObject> underlinedFont;
    COLORREF normalColor = RGB(0, 0, 0);
    COLORREF hoverColor = RGB(0, 0, 255);
    int windows = 0;          // live link windows; the fonts go with the last one
    HWND spaceDown = nullptr; // the link Space went down on; it opens as Space comes up
};

LinkClassState g_link;

HINSTANCE ProgramModule() {
    return GetModuleHandleA(nullptr);
}

void OnCreate(HWND window) {
    g_link.cursor = LoadCursorA(ProgramModule(), resources::kLinkCursor);
    // Both fonts are made from this window's context; a window that comes while another
    // lives shares the fonts it made, which are the same.
    if (g_link.windows++ == 0) {
        platform::WindowDC dc(window);
        g_link.normalFont.emplace(CreateLinkFont(dc.get(), kFontPoints, FW_NORMAL, FALSE));
        g_link.underlinedFont.emplace(CreateLinkFont(dc.get(), kFontPoints, FW_NORMAL, TRUE));
    }
    g_link.normalColor = RGB(0, 0, 0);
    g_link.hoverColor = RGB(0, 0, 255);
    // Runs the hover test, which draws the first look.
    SendMessageA(window, WM_CAPTURECHANGED, 0, 0);
}

void OnDestroy() {
    if (g_link.windows > 0 && --g_link.windows == 0) {
        g_link.normalFont.reset();
        g_link.underlinedFont.reset();
    }
}

// Draws the window text centred horizontally at the top edge on the button face, in the
// normal font for the normal colour and the underlined one otherwise.
void PaintLink(HWND window, HDC dc, COLORREF color) {
    if (!dc) return;
    RECT client{};
    GetClientRect(window, &client);
    const int width = client.right - client.left;
    const std::optional<platform::GdiObject>& font =
        color == g_link.normalColor ? g_link.normalFont : g_link.underlinedFont;
    platform::Selection selection(dc, font ? font->get() : nullptr);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    char text[kTextBufferSize] = {};
    const int length = static_cast<int>(
        SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)));
    const int shown = length < 0 ? 0 : (length >= kTextBufferSize ? kTextBufferSize - 1 : length);
    SIZE extent{};
    GetTextExtentPoint32A(dc, text, shown, &extent);
    // Each half is truncated toward zero on its own, as the integer division does.
    const int x = width / 2 - extent.cx / 2;
    ExtTextOutA(dc, x, 0, 0, nullptr, text, static_cast<UINT>(shown), nullptr);
    // With the keyboard, the focus rectangle goes round the text, within the control.
    if (GetFocus() == window) {
        RECT focus{std::max<LONG>(x - 1, 0), 0, std::min<LONG>(x + extent.cx + 1, width),
                   std::min<LONG>(extent.cy, client.bottom)};
        DrawFocusRect(dc, &focus);
    }
}

// Draws the look the mouse gives it now: the hover look while it holds the capture.
void Redraw(HWND window) {
    const bool hover = GetCapture() == window;
    SendMessageA(window, WM_PAINT, hover ? g_link.hoverColor : g_link.normalColor, -1);
}

// Blue and underlined with the hand cursor while the mouse is over the window, black and
// plain otherwise. Holding the capture while over it makes the window see the move that
// leaves it; releasing the capture comes back here through WM_CAPTURECHANGED.
void HoverTest(HWND window) {
    POINT cursor{};
    GetCursorPos(&cursor);
    RECT bounds{};
    GetWindowRect(window, &bounds);
    if (PtInRect(&bounds, cursor)) {
        if (GetCapture() == window) return;
        SetCapture(window);
        SetCursor(g_link.cursor);
        SendMessageA(window, WM_PAINT, g_link.hoverColor, -1);
    } else {
        ReleaseCapture();
        SendMessageA(window, WM_PAINT, g_link.normalColor, -1);
    }
}

// Why an address could not be opened, from ShellExecuteA's answer.
std::string OpenFailure(uintptr_t answer) {
    switch (answer) {
    case ERROR_FILE_NOT_FOUND:
        return "No program that opens addresses was found on this system.";
    case SE_ERR_NOASSOC:
        return "The desktop has no program that opens this address.";
    default:
        return "The system gave error " + std::to_string(answer) + ".";
    }
}

// Opens the link's address; when the desktop cannot, a box names the address and why, so
// the user can still go there, and the link stays as it was.
void OpenTarget(HWND window) {
    auto target = static_cast<LPCSTR>(GetPropA(window, kTargetProperty));
    if (!target) return;
    auto answer =
        reinterpret_cast<uintptr_t>(ShellExecuteA(nullptr, "open", target, "", "", SW_SHOWNORMAL));
    if (answer > 32) return;
    const std::string address = target;
    const std::string text =
        "The address could not be opened:\r\n" + address + "\r\n\r\n" + OpenFailure(answer);
    if (GetCapture() == window) ReleaseCapture();
    MessageBoxA(GetParent(window), text.c_str(), kOpenFailedCaption, MB_OK);
}

} // namespace

BOOL RegisterHyperlinkClass() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = HyperlinkWndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = ProgramModule();
    wc.hIcon = nullptr;
    wc.hIconSm = nullptr;
    wc.hCursor = nullptr; // the control sets its cursor itself
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_MENU + 1));
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = HYPERLINK_CLASS_NAME;
    return RegisterClassExA(&wc) != 0;
}

BOOL SetLinkTarget(HWND window, LPCSTR target) {
    return SetPropA(window, kTargetProperty, const_cast<char*>(target));
}

HFONT CreateLinkFont(HDC dc, int points, int weight, BOOL underline) {
    const int height = -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
    return CreateFontA(height, 0, 0, 0, weight, FALSE, underline ? TRUE : FALSE, FALSE,
                       ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                       FIXED_PITCH | FF_MODERN, "MS Sans Serif");
}

LRESULT CALLBACK HyperlinkWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = DefWindowProcA(window, message, wParam, lParam);
        OnCreate(window);
        return result;
    }
    case WM_DESTROY:
        if (g_link.spaceDown == window) g_link.spaceDown = nullptr;
        OnDestroy();
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_PAINT:
        // lParam -1 is the control's own request: paint at once in the given colour. A
        // repaint the system asks for carries 0, the normal colour.
        if (lParam == -1) {
            platform::WindowDC dc(window);
            PaintLink(window, dc.get(), static_cast<COLORREF>(wParam));
        } else {
            platform::PaintScope paint(window);
            PaintLink(window, paint.get(), static_cast<COLORREF>(wParam));
        }
        return 0;
    case WM_MOUSEMOVE:
    case WM_CAPTURECHANGED:
        HoverTest(window);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        OpenTarget(window);
        return 0;
    case WM_SETFOCUS:
        Redraw(window);
        return 0;
    case WM_KILLFOCUS:
        if (g_link.spaceDown == window) g_link.spaceDown = nullptr;
        Redraw(window);
        return 0;
    // Space opens the link as it presses a push button: once, as the key comes up.
    case WM_KEYDOWN:
        if (wParam != VK_SPACE) return DefWindowProcA(window, message, wParam, lParam);
        g_link.spaceDown = window;
        return 0;
    case WM_KEYUP:
        if (wParam != VK_SPACE) return DefWindowProcA(window, message, wParam, lParam);
        if (g_link.spaceDown == window) {
            g_link.spaceDown = nullptr;
            OpenTarget(window);
        }
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace controls
