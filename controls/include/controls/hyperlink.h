// "AHyperlinkWndClassEx": a child window that shows its text as a link, black and plain
// normally, blue and underlined with a hand cursor while the mouse is over it; releasing
// either mouse button over it opens its link target with the shell's "open" verb. As a tab
// stop it shows the focus rectangle while it has the keyboard, and Space opens it.
#pragma once

#include "win32.h"

#define HYPERLINK_CLASS_NAME "AHyperlinkWndClassEx"

namespace controls {

// Registers the class; once, at program start. False when it cannot be registered.
BOOL RegisterHyperlinkClass();

// Gives a link window its target. Only the address is kept: the text must outlive the
// window. Returns the result of SetPropA.
BOOL SetLinkTarget(HWND window, LPCSTR target);

// A font for the link: `points` high on the context's vertical resolution.
HFONT CreateLinkFont(HDC dc, int points, int weight, BOOL underline);

LRESULT CALLBACK HyperlinkWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace controls
