// The X11 side of the SDL backend: the hints a window manager reads that SDL has no call for
// (motif window hints, the window type, the owner) and the frame the window manager draws
// around a window. Every function does nothing (or answers "unknown") for a window that is
// not on an X display, such as one on Wayland. Internal to platform/ui.
#pragma once

#include "backend/window_hints.h"

#include <SDL.h>

#include <vector>

namespace platform::backend::x11 {

// Widths of a frame on each side, in screen pixels.
struct Extents {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const Extents&) const = default;
};

// Sets the motif hints (functions and decorations), _NET_WM_WINDOW_TYPE and, for an owned
// window, WM_TRANSIENT_FOR. Best done before the window is first shown.
void ApplyHints(SDL_Window* window, const DesktopHints& hints, SDL_Window* owner);

enum class Frame {
    Bare,    // no window manager runs: nothing is drawn around the window
    Known,   // the window manager told the extents
    Unknown, // a window manager runs but has not told them (yet)
};

// The frame the window manager draws (or will draw) around the window: asks it with
// _NET_REQUEST_FRAME_EXTENTS where it offers that, and waits up to `waitMs` for the answer.
Frame FrameExtents(SDL_Window* window, int waitMs, Extents* extents);

// For an X event SDL passed on (SDL_SYSWMEVENT): true when it says that the frame extents
// of `window` changed, with the new ones.
bool FrameExtentsChanged(const SDL_SysWMmsg* message, SDL_Window* window, Extents* extents);

// True when the keyboard focus is in a window of another program: neither in one of `ours`
// (or a window inside one) nor nowhere (no window, the root).
bool FocusElsewhere(const std::vector<SDL_Window*>& ours);
// The window that has the keyboard focus (0: none), and giving it back to such a window.
unsigned long FocusedWindow(SDL_Window* any);
void GiveFocusBack(SDL_Window* any, unsigned long focused);
// Before a window is mapped: asks the window manager not to give it the focus when it comes
// (_NET_WM_USER_TIME 0).
void ShowWithoutFocus(SDL_Window* window);
// Asks for the user's attention without taking the focus, as a taskbar button flashes: the
// urgency hint and _NET_WM_STATE_DEMANDS_ATTENTION; `on` false takes both back.
void DemandAttention(SDL_Window* window, bool on);

// Sets _NET_WM_ICON to `data` (see WindowIconData): the window's icon in several sizes.
void SetIconData(SDL_Window* window, const std::vector<long>& data);

// The Xft.dpi the X resource database of the display in DISPLAY gives (as desktops set it
// with xrdb), or 0 when there is none.
double ResourceDpi();

// The descriptor of the X connection `window` is on (-1 when it is not on X).
int ConnectionFd(SDL_Window* window);
// True when Xlib has read events from that connection that nobody has taken yet (it first
// sends what it holds, so that the server answers before the caller sleeps).
bool EventsQueued(SDL_Window* window);

} // namespace platform::backend::x11
