// The main window: the dialog "MAIN_WINDOW" with the banner, the progress bar, the status
// and percentage labels, and the "Change log & Credits" and "Install" buttons.
#pragma once

#include "win32.h"

namespace installer {

// The dialog procedure. It returns FALSE for every message, so the dialog manager does
// its default work (and sets no initial focus).
INT_PTR CALLBACK MainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace installer
