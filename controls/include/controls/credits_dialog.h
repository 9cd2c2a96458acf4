// The change log and credits dialog, built from the template "INFO_WINDOW".
#pragma once

#include "win32.h"

namespace controls {

// This build's web address: the link's text and its target.
extern const char kCreditsWebAddress[];

// The dialog procedure for DialogBoxParamA (module, "INFO_WINDOW", owner, ...).
INT_PTR CALLBACK CreditsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace controls
