// A private class that shows one icon: the symbol beside a message box's text.
#include "stdctl/control_procs.h"
#include "stdctl/control_util.h"

#include "gdi/surface.h"

namespace platform::stdctl {

LRESULT CALLBACK IconProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Mouse hits pass through to the window beneath, so the icon never takes a click.
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    // Claims the erase as done, because WM_PAINT fills the whole client area itself.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PaintScope paint(window);
        if (!paint.get()) return 0;
        RECT client = ClientRect(window);
        FillSysColor(paint.get(), client, COLOR_BTNFACE);
        // The icon is only borrowed from the window property; without one, just the background
        // shows.
        auto icon = static_cast<HICON>(GetPropA(window, kIconProperty));
        if (icon)
            DrawIconEx(paint.get(), 0, 0, icon, client.right, client.bottom, 0, nullptr, DI_NORMAL);
        return 0;
    }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace platform::stdctl
