// Helpers the window manager's files share. Each takes the lock itself; none is called with
// the lock held. Internal to platform/ui.
#pragma once

#include "win32.h"
#include "wm/state.h"

#include <memory>
#include <vector>

namespace platform::wm {

std::shared_ptr<WindowClass> FindClass(LPCSTR name);
// Widths of the non-client frame a window of this style has on each side.
RECT FrameFor(DWORD style, DWORD exStyle, bool dialog);
// The dialog procedure the next dialog window created on this thread gets.
void SetPendingDialogProc(DLGPROC proc);
// True when `window` is `root` or lies inside it.
bool InSubtree(HWND root, HWND window);
// The top-level window holding `window` (itself for a top-level one).
HWND RootOf(HWND window);
std::vector<HWND> ChildrenOf(HWND window);
DWORD StyleOf(HWND window);
bool IsOwnThread(HWND window);
// A window of the dialog class (a dialog box or a message box).
bool IsDialogWindow(HWND window);
// The top-level windows, bottom first: the last is on top.
std::vector<HWND> TopLevelWindows();
// The enabled popup a disabled window waits for (the topmost shown window it owns: its modal
// dialog), or null.
HWND EnabledPopupOf(HWND window);

// On the thread that started the backend: sleeps until the display has events, another
// thread wakes `queue` (its event count moves past `seen`), an event source is ready, or
// `timeoutMs` passes (-1: no limit; 0: only looks), then runs the sources that are ready.
void WaitForEvents(ThreadQueue& queue, unsigned long seen, int timeoutMs);
bool HaveEventSources();

// Takes the next message for this thread as PeekMessageA(PM_REMOVE) does, waiting up to
// `timeoutMs` for one (INFINITE: no limit); false when none came, or early when a sent
// message was handled.
bool WaitMessageFor(MSG* msg, unsigned timeoutMs);

// Top-level windows on a desktop that draws their frames. SetDesktopFrame takes the frame the
// desktop reports (widths on each side) in place of the classic one: the client area keeps
// its size; a centred window is centred again where it was, any other keeps its window
// rectangle's top-left corner.
// PlaceTopLevel moves a window's rectangle to `topLeft` without a message.
void SetDesktopFrame(HWND window, RECT frame, bool notify);
void PlaceTopLevel(HWND window, POINT topLeft);

} // namespace platform::wm
