// The change log and credits dialog: green text scrolling on black, two fixed lines and
// the link to the web address.
#include "credits_dialog.h"

#include "hyperlink.h"
#include "resource_files.h"
#include "scroller.h"

#include <string>

const char kCreditsWebAddress[] = "http://www.example.com/brannock/";

namespace {

constexpr int kOkButton = 4001;
constexpr int kLink = 4002;
constexpr int kScroller = 4003;
constexpr int kChangeLogResource = 3;

void OnInitDialog(HWND dialog) {
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), "MAINICON");
    SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendDlgItemMessageA(dialog, kScroller, SCM_SETCOLORS, RGB(0, 255, 0), RGB(0, 0, 0));
    // A missing or empty change log leaves the control empty; the control keeps its own
    // copy, so the text goes with this scope.
    try {
        const std::string changeLog =
            ResourceToString(nullptr, MAKEINTRESOURCE(kChangeLogResource), "BINRES");
        SetDlgItemTextA(dialog, kScroller, changeLog.c_str());
    } catch (...) {
        // Out of memory for the copy: the control stays empty.
    }
    SetLinkTarget(GetDlgItem(dialog, kLink), kCreditsWebAddress);
}

} // namespace

INT_PTR CALLBACK CreditsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog);
        break;
    case WM_COMMAND:
        // Enter (1) and Esc (2) are ignored: only OK and a close request end the dialog.
        if (LOWORD(wParam) == kOkButton) EndDialog(dialog, 0);
        break;
    case WM_CLOSE:
    case WM_DESTROY:
        EndDialog(dialog, 0);
        break;
    default:
        break;
    }
    return FALSE;
}
