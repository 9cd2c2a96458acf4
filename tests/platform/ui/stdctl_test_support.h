// A plain top-level window to hold controls under test, recording the commands its
// children send.
#pragma once

#include "platform/headless.h"
#include "stdctl/standard_controls.h"
#include "win32.h"

#include <vector>

namespace stdctl_test {

// Hosts controls in a visible 400 by 300 popup and gives tests two ways to observe them: the
// WM_COMMAND messages they send and the pixels they draw. Constructing a Host registers the window
// class and creates the window; its procedure then appends notifications to one list shared by all
// tests. Colour helpers put expected values in a form comparable with pixels.
struct Command {
    int id;
    int code;
};

inline std::vector<Command>& Commands() {
    static std::vector<Command> commands;
    return commands;
}

inline LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        // The low word is the control's id and the high word its notification: 0x00010005 gives id
        // 5, code 1.
        Commands().push_back({LOWORD(wParam), HIWORD(wParam)});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Owns the host window; children die with it.
class Host {
  public:
    Host() {
        platform::headless::Use();
        platform::stdctl::RegisterStandardControls();
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = HostProc;
        wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        wc.lpszClassName = "StdctlTestHost";
        WNDCLASSEXA existing{};
        existing.cbSize = sizeof(existing);
        // A class can be registered only once per process, so later hosts reuse it.
        if (!GetClassInfoExA(nullptr, wc.lpszClassName, &existing)) RegisterClassExA(&wc);
        window_ = CreateWindowExA(0, wc.lpszClassName, "host", WS_POPUP | WS_VISIBLE, 100, 100, 400,
                                  300, nullptr, nullptr, nullptr, nullptr);
        // Drops commands left by an earlier host, so a second live Host would lose its record too.
        Commands().clear();
    }
    ~Host() { DestroyWindow(window_); }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    HWND window() const { return window_; }
    HWND Add(const char* className, const char* text, DWORD style, int id, RECT r) const {
        return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, window_,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                               nullptr);
    }

  private:
    HWND window_ = nullptr;
};

inline platform::headless::Pixels Read(HWND window) {
    platform::headless::Pixels pixels;
    platform::headless::ReadWindowPixels(window, &pixels);
    return pixels;
}

inline uint32_t ToPixel(COLORREF c) {
    // COLORREF keeps red lowest, so the ends swap: RGB(255, 128, 0), stored as 0x0080FF, becomes
    // 0xFF8000.
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

inline int Brightness(uint32_t pixel) {
    // Ranges from 0 to 765; the top byte is ignored.
    return static_cast<int>(((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF));
}

} // namespace stdctl_test
