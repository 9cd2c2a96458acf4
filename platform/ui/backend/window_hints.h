// What a desktop's window manager is told about a top-level window: which buttons and
// actions its frame offers and what kind of window it is, from the window's styles and its
// owner. Plain data, so that it is the same whichever protocol carries it. Internal to
// platform/ui.
#pragma once

#include "win32.h"

namespace platform::backend {

struct DesktopHints {
    bool decorated = false;   // a title bar and a frame (WS_CAPTION)
    bool closable = false;    // close box and close action (WS_SYSMENU)
    bool minimizable = false; // minimize box and action (WS_MINIMIZEBOX with WS_SYSMENU)
    bool maximizable = false; // maximize box and action (WS_MAXIMIZEBOX with WS_SYSMENU)
    bool resizable = false;   // a sizing frame (WS_THICKFRAME)
    bool dialog = false;      // a dialog: owned, or with a modal frame
    bool topmost = false;     // WS_EX_TOPMOST
};

// `dialog` is true for windows of the dialog class; `owned` for windows with an owner.
DesktopHints HintsFor(DWORD style, DWORD exStyle, bool dialog, bool owned);

} // namespace platform::backend
