// The change log and credits dialog: green text scrolling on black, two fixed lines and
// the link to the web address.
#include "controls/credits_dialog.h"

#include "controls/hyperlink.h"
#include "controls/scroller.h"
#include "resources/resource_files.h"
#include "resources/resource_ids.h"

#include <string>

namespace controls {

const char kCreditsWebAddress[] = "http://www.example.com/brannock/";

namespace {

using namespace resources::info_window;

void OnInitDialog(HWND dialog) {
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), resources::kMainIcon);
    SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendDlgItemMessageA(dialog, kScroller, SCM_SETCOLORS, RGB(0, 255, 0), RGB(0, 0, 0));
    // A missing or empty change log leaves the control empty; the control keeps its own
    // copy, so the text goes with this scope.
    try {
        const std::string changeLog = resources::ResourceToString(
            nullptr, MAKEINTRESOURCE(resources::kChangeLogNumber), resources::kChangeLogType);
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

} // namespace controls
