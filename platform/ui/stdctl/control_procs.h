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

} // namespace platform::stdctl
