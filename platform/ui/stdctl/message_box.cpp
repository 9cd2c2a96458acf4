// MessageBoxA and MessageBoxIndirectA: a caption, wrapped text, an optional icon and one
// OK button, laid out in pixels once the dialog font is known.
#include "stdctl/message_box.h"

#include "stdctl/clipboard.h"
#include "stdctl/control_procs.h"
#include "stdctl/control_util.h"
#include "wm/dialog_template.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace platform::stdctl {
namespace {

constexpr int kMargin = 12;
constexpr int kMaxTextWidth = 360;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;

struct BoxRequest {
    std::string text;
    std::string caption;
    HICON icon = nullptr;
    HWND owner = nullptr;
};

// The pixel size `text` takes in `window`'s font when wrapped at `width`.
SIZE MeasureText(HWND window, const std::string& text, UINT format, int width) {
    SIZE size{0, 0};
    HDC dc = GetDC(window);
    if (!dc) return size;
    {
        auto font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
        Selection select(dc, ControlFont(font));
        RECT rect{0, 0, width, 0};
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect, format | DT_CALCRECT);
        size = SIZE{rect.right - rect.left, rect.bottom - rect.top};
    }
    ReleaseDC(window, dc);
    return size;
}

RECT WindowRectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

void Layout(HWND box, const BoxRequest& request) {
    HWND text = GetDlgItem(box, kMessageBoxTextId);
    HWND icon = GetDlgItem(box, kMessageBoxIconId);
    HWND button = GetDlgItem(box, IDOK);
    if (icon) SetPropA(icon, kIconProperty, request.icon);

    SIZE textSize =
        MeasureText(text, request.text, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX, kMaxTextWidth);
    SIZE captionSize = MeasureText(text, request.caption, DT_SINGLELINE | DT_NOPREFIX, 10000);
    int textLeft = kMargin + (icon ? kIconSize + kMargin : 0);
    int bodyHeight = std::max(static_cast<int>(textSize.cy), icon ? kIconSize : 0);
    int clientWidth =
        std::max({textLeft + static_cast<int>(textSize.cx) + kMargin, kButtonWidth + 2 * kMargin,
                  static_cast<int>(captionSize.cx) + 4 * kMargin});
    int clientHeight = kMargin + bodyHeight + kMargin + kButtonHeight + kMargin;

    // A one-line text sits level with the icon's middle.
    int textTop = kMargin + std::max(0, (bodyHeight - static_cast<int>(textSize.cy)) / 2);
    if (icon) MoveWindow(icon, kMargin, kMargin, kIconSize, kIconSize, FALSE);
    MoveWindow(text, textLeft, textTop, textSize.cx + 1, textSize.cy, FALSE);
    MoveWindow(button, (clientWidth - kButtonWidth) / 2, kMargin + bodyHeight + kMargin,
               kButtonWidth, kButtonHeight, FALSE);

    RECT outer = WindowRectOf(box);
    RECT client = ClientRect(box);
    int width = clientWidth + (outer.right - outer.left) - client.right;
    int height = clientHeight + (outer.bottom - outer.top) - client.bottom;
    // Centred on the owner, or where the dialog's own centre was (the screen's middle).
    RECT around = request.owner && IsWindow(request.owner) ? WindowRectOf(request.owner) : outer;
    int x = (around.left + around.right) / 2 - width / 2;
    int y = (around.top + around.bottom) / 2 - height / 2;
    MoveWindow(box, x, std::max(0, y), width, height, TRUE);
}

// The box as text, the way the platform's message boxes copy themselves.
std::string BoxAsText(const BoxRequest& request) {
    const std::string rule = "---------------------------\r\n";
    return rule + request.caption + "\r\n" + rule + request.text + "\r\n" + rule + "OK   \r\n" +
           rule;
}

constexpr char kRequestProperty[] = "MessageBoxRequest";
constexpr char kButtonProcProperty[] = "MessageBoxButtonProc";

// The OK button, which has the keyboard: Ctrl+C copies the whole box.
LRESULT CALLBACK OkButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    auto original = reinterpret_cast<WNDPROC>(GetPropA(button, kButtonProcProperty));
    if (message == WM_KEYDOWN && wParam == 'C' && GetKeyState(VK_CONTROL) < 0) {
        auto* request =
            static_cast<const BoxRequest*>(GetPropA(GetParent(button), kRequestProperty));
        if (request) WriteClipboardText(BoxAsText(*request));
        return 0;
    }
    if (message == WM_NCDESTROY) {
        RemovePropA(button, kButtonProcProperty);
        SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    }
    return original ? CallWindowProcA(original, button, message, wParam, lParam) : 0;
}

INT_PTR CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        const auto* request = reinterpret_cast<const BoxRequest*>(lParam);
        Layout(box, *request);
        // The request outlives the box: it is on the stack of the call that shows it.
        SetPropA(box, kRequestProperty, const_cast<BoxRequest*>(request));
        HWND ok = GetDlgItem(box, IDOK);
        auto original =
            SetWindowLongPtrA(ok, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OkButtonProc));
        SetPropA(ok, kButtonProcProperty, reinterpret_cast<HANDLE>(original));
        SetFocus(ok);
        return FALSE;
    }
    case WM_DESTROY:
        RemovePropA(box, kRequestProperty);
        return FALSE;
    case WM_COMMAND:
        // OK is the only answer: Enter, Space and Esc all give it.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(box, IDOK);
        return TRUE;
    case WM_CLOSE:
        EndDialog(box, IDOK);
        return TRUE;
    }
    return FALSE;
}

// MB_USERICON takes the icon from the caller's module; the stock symbols (error, question,
// warning, information) come from the system's own icons.
HICON BoxIcon(const MSGBOXPARAMSA& params) {
    DWORD style = params.dwStyle & 0xF0;
    if (style == MB_USERICON) return LoadIconA(params.hInstance, params.lpszIcon);
    if (style == 0 || style > MB_ICONINFORMATION) return nullptr;
    // MB_ICONERROR (0x10) to MB_ICONINFORMATION (0x40) map to the icons 32513 to 32516.
    return LoadIconA(nullptr, MAKEINTRESOURCEA(32512 + (style >> 4)));
}

int ShowBox(const BoxRequest& request, HINSTANCE instance, DWORD style) {
    wm::DialogTemplate dialog;
    dialog.style =
        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    dialog.exStyle = (style & MB_TOPMOST) ? WS_EX_TOPMOST : 0;
    dialog.width = 200;
    dialog.height = 60;
    dialog.caption = request.caption;
    if (request.icon)
        dialog.controls.push_back(
            {"", kMessageBoxIconId, kIconClass, WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, 0});
    dialog.controls.push_back({request.text, kMessageBoxTextId, "STATIC",
                               WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX, 0, 0, 1, 1,
                               0});
    dialog.controls.push_back({"OK", IDOK, "BUTTON",
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 1, 1,
                               0});
    INT_PTR result = wm::RunModalDialog(dialog, instance, request.owner, Guarded<BoxProc>,
                                        reinterpret_cast<LPARAM>(&request));
    return result == IDOK ? IDOK : 0;
}

} // namespace
} // namespace platform::stdctl

using platform::stdctl::BoxRequest;

WIN32_EXTERN_C int WINAPI MessageBoxIndirectA(const MSGBOXPARAMSA* params) {
    try {
        if (!params) return 0;
        BoxRequest request;
        request.text = params->lpszText ? params->lpszText : "";
        request.caption = params->lpszCaption ? params->lpszCaption : "Error";
        request.owner = params->hwndOwner;
        request.icon = platform::stdctl::BoxIcon(*params);
        return platform::stdctl::ShowBox(request, params->hInstance, params->dwStyle);
    } catch (...) {
        return 0;
    }
}

WIN32_EXTERN_C int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    MSGBOXPARAMSA params{};
    params.cbSize = sizeof(params);
    params.hwndOwner = owner;
    params.lpszText = text;
    params.lpszCaption = caption;
    params.dwStyle = type & ~MB_USERICON; // a user icon needs the module MessageBoxIndirectA takes
    return MessageBoxIndirectA(&params);
}
