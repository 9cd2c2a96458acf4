// The windows on the desktop's accessibility bus, for screen readers and magnifiers. Inert
// (each call returns at once) unless Start found a bus the session turned on; then only
// the thread that started it publishes, and its message loop drives the bus. Internal to
// platform/ui.
#pragma once

#include "win32.h"

#include <string>

namespace platform::a11y {

// Publishes the program's windows when the session's accessibility bus is on (a screen
// reader running, or the desktop's accessibility switch); does nothing otherwise, and
// costs no more than a look at the environment when there is no session bus.
void Start();
void Stop();
bool Active();

// While publishing or watching the switch, Start registers the bus as one of the message
// loop's event sources (wm/event_sources.h), so the loop sleeps on the bus's descriptors
// beside its own and dispatches what they bring; Stop removes it.

// What the window manager and the standard controls tell it, on the window's own thread,
// with no lock held.
void WindowShown(HWND window, bool shown);
void WindowDestroyed(HWND window);
void WindowEnabled(HWND window, bool enabled);
void FocusChanged(HWND previous, HWND focus);
void ActiveChanged(HWND previous, HWND active);
void TextChanged(HWND window, const std::string& before, const std::string& after);
void ValueChanged(HWND window);     // a progress bar's position or range
void SelectionChanged(HWND window); // a list box's selected item
void CaretMoved(HWND window);       // an edit's caret or selection
// A key as it goes to the focus: a screen reader hears it first, and true means it took
// the key for itself (one of its own commands), which then goes no further.
bool KeyEvent(UINT virtualKey, bool down, bool shift, bool control, bool alt, BYTE character);

} // namespace platform::a11y
