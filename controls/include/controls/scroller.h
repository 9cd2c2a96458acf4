// "TAboutScroller": a child window that shows its text centred line by line and
// word-wrapped, rising slowly through the window like film credits. A ticker thread of its
// own advances the scroll offset and asks the window to repaint at each step.
#pragma once

#include "win32.h"

#define SCROLLER_CLASS_NAME "TAboutScroller"

// The control's private messages.
#define SCM_GETTEXTCOLOR (WM_USER + 1000) // -> text colour
#define SCM_GETBKCOLOR (WM_USER + 1001)   // -> background colour
#define SCM_SETCOLORS (WM_USER + 1002)    // wParam text colour, lParam background colour
#define SCM_SETINTERVAL (WM_USER + 1003)  // wParam milliseconds between steps
#define SCM_TICK (WM_USER + 1004)         // one step: repaint

// The size of the text buffer: at most 8191 characters are shown.
#define SCROLLER_TEXT_SIZE 8192

namespace controls {

// The one state record of the class: every scroller window points at it through its user
// data (GWLP_USERDATA), so at most one scroller window is driven at a time.
struct ScrollerState {
    HFONT font;
    LONG volatile offset; // pixels the picture has moved up; changed only atomically
    COLORREF textColor;
    COLORREF backColor;
    LONG volatile interval; // the ticker's pause after each step, in milliseconds
    HWND window;            // the window the current ticker drives
    HANDLE thread;
    DWORD threadId;
    char* text; // SCROLLER_TEXT_SIZE bytes while a window exists, else null
};

// Registers the class from the system's "STATIC" class; once, at program start. False when
// the class cannot be registered.
BOOL RegisterScrollerClass();
// Unregisters the class at program end.
BOOL UnregisterScrollerClass();

LRESULT CALLBACK ScrollerWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The ticker thread's routine. Its parameter is the link WM_CREATE made for that window:
// the ticker ends as soon as the window is destroyed and never drives a later window.
DWORD WINAPI ScrollerTicker(LPVOID parameter);

} // namespace controls
