// What the window manager needs from a backend: a place for each top-level window, a way to
// show its picture, and input. Internal to platform/ui.
#pragma once

#include "gdi/surface.h"
#include "win32.h"

#include <memory>
#include <string>

namespace platform::backend {

class Backend {
  public:
    virtual ~Backend() = default;
    virtual bool Start(std::string* error) = 0;
    virtual void Stop() = 0;
    // Screen size in pixels.
    virtual SIZE ScreenSize() = 0;
    // A top-level window came, went, moved or resized (client area at `client`, screen
    // pixels), was shown or hidden, got a caption or an icon.
    virtual void WindowCreated(HWND window) = 0;
    virtual void WindowDestroyed(HWND window) = 0;
    virtual void WindowPlaced(HWND window, RECT client) = 0;
    virtual void WindowShown(HWND window, bool shown) = 0;
    virtual void WindowCaption(HWND window, const std::string& caption) = 0;
    virtual void WindowIcon(HWND window, HICON icon) = 0;
    virtual void WindowActivated(HWND window) = 0;
    virtual void WindowMinimized(HWND window) = 0;
    // The widths of the frame the desktop draws around the client area of a window just
    // created, when the desktop tells them; false to keep the classic frame.
    virtual bool FrameExtents(HWND window, RECT* frame) = 0;
    // Shows the window's picture.
    virtual void Present(HWND window, const gdi::Surface& surface) = 0;
    virtual void SetCursor(HCURSOR cursor) = 0;
    // The descriptor that becomes readable when the display has events (-1: none known, and
    // the message loop looks every few milliseconds), and whether events were read from it
    // already and wait in memory, so that it would not show them.
    virtual int EventFd() = 0;
    virtual bool EventsPending() = 0;
    // The display's frame time: windows are painted and shown at most once in it (0: at once).
    virtual unsigned FrameIntervalMs() = 0;
    // Turns pending events into input for the window manager; returns true if there was any.
    // Called only on the thread that started the backend.
    virtual bool Poll() = 0;
    // True for the in-memory backend of the tests.
    virtual bool Headless() const = 0;
    // Screen pixels to one of the window manager's (the desktop's integer scale).
    virtual int Scale() const { return 1; }
};

// The running backend, or null before the window system starts.
Backend* Current();
void SetCurrent(std::unique_ptr<Backend> backend);
// True on the thread that started the backend (the one that may poll it).
bool OnBackendThread();

std::unique_ptr<Backend> MakeHeadless();
std::unique_ptr<Backend> MakeSdl();

} // namespace platform::backend
