// The window procedures of the standard control classes.
#pragma once

#include "win32.h"

namespace platform::stdctl {

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Shows the icon held in the window's kIconProperty (a message box's symbol).
inline constexpr char kIconClass[] = "platform.stdctl.icon";
inline constexpr char kIconProperty[] = "platform.stdctl.icon";
LRESULT CALLBACK IconProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs a window or dialog procedure so that no exception (running out of memory, say)
// leaves it: the message then counts as not handled.
template <auto Proc>
auto CALLBACK Guarded(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    try {
        return Proc(window, message, wParam, lParam);
    } catch (...) {
        return decltype(Proc(window, message, wParam, lParam)){0};
    }
}

} // namespace platform::stdctl
