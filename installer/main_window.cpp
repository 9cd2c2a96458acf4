#include "installer/main_window.h"

#include "controls/credits_dialog.h"
#include "install_command.h"
#include "resources/resource_ids.h"
#include "texts.h"

namespace installer {

using namespace resources::main_window;

INT_PTR CALLBACK MainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        HICON icon = LoadIconA(GetModuleHandleA(nullptr), resources::kMainIcon);
        SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageA(GetDlgItem(window, kStatusLabel), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(texts::kStatusIdle));
        // The labels are greyed whenever no installation runs.
        EnableWindow(GetDlgItem(window, kStatusLabel), FALSE);
        EnableWindow(GetDlgItem(window, kPercentLabel), FALSE);
        break;
    }
    case WM_COMMAND:
        // The commands Enter (1) and Esc (2) make are ignored: neither closes the window.
        if (LOWORD(wParam) == kCreditsButton)
            DialogBoxParamA(GetModuleHandleA(nullptr), resources::kInfoWindowDialog, window,
                            controls::CreditsDialogProc, 0);
        else if (LOWORD(wParam) == kInstallButton)
            InstallCommand(window);
        break;
    case WM_CLOSE:
    case WM_DESTROY:
        // The quit message ends the modal loop; EndDialog is never called.
        PostQuitMessage(0);
        break;
    default:
        break;
    }
    return FALSE;
}

} // namespace installer
