// The test API of the headless backend: windows live in memory on a virtual screen of
// 1024 x 768 pixels, input is injected from here, and windows can be read back and saved.
//
// Injected input waits, as real input does, until a message loop takes it (a modal dialog,
// a message box, GetMessageA/PeekMessageA, or Pump() below); only then does it go to a
// window: the one under the mouse or holding the capture, or the focus for keys, as they are
// at that moment. So input injected in a row sees what the messages before it did.
#pragma once

#include "win32.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::headless {

// Starts the window system on the headless backend (BRANNOCK_BACKEND is not read).
// Window calls made before any start do the same, so tests may skip it.
void Use();

// Mouse buttons for MouseDown/MouseUp/Click.
enum class Button { Left, Right };

// Key modifiers for KeyDown/KeyUp/PressKey; they combine with |.
enum Modifier : unsigned { None = 0, Shift = 1, Control = 2, Alt = 4 };

// The mouse, in screen coordinates. A move produces WM_MOUSEMOVE for the window under the
// mouse (or the capture window). MousePosition is where the test put it; GetCursorPos
// follows once a message loop has taken the move.
void MoveMouse(int x, int y);
POINT MousePosition();
void MouseDown(Button button = Button::Left);
void MouseUp(Button button = Button::Left);
// Moves to (x, y), then presses and releases the button.
void Click(int x, int y, Button button = Button::Left);
// Clicks the centre of the window (a control or a top-level window).
void ClickWindow(HWND window, Button button = Button::Left);
// Turns the mouse wheel by `notches` (positive: away from the user): WM_MOUSEWHEEL with
// 120 a notch for the window under the mouse.
void Wheel(int notches);
// Two clicks in quick succession: the second press is a WM_LBUTTONDBLCLK when the window's
// class has CS_DBLCLKS.
void DoubleClickWindow(HWND window);

// The keyboard, with virtual keys (VK_RETURN, 'A', ...). Key messages go to the focus window,
// or to the active top-level window when nothing has the focus. With Alt held the keys are
// WM_SYSKEYDOWN/WM_SYSKEYUP.
void KeyDown(UINT virtualKey, unsigned modifiers = None);
void KeyUp(UINT virtualKey, unsigned modifiers = None);
void PressKey(UINT virtualKey, unsigned modifiers = None);
// Types the text as key presses of its characters (WM_KEYDOWN, WM_CHAR, WM_KEYUP each).
void TypeText(const char* text);

// Handlers that answer modal dialogs and message boxes, first in, first out: each handler is
// called once, inside a modal loop, with that dialog's window: whenever the innermost modal
// loop (a dialog, a message box, the open-file dialog) has nothing left to do, it takes the
// next handler. A handler may inject input, set and read texts, or call EndDialog; input it
// injects is handled after it returns. So a handler that clicks a button opening a second
// dialog hands that dialog to the next handler, and the one after that answers the first
// dialog again once the second has closed.
using ModalHandler = std::function<void(HWND dialog)>;
void OnNextModal(ModalHandler handler);
// How many handlers wait for their dialog; ClearModalHandlers drops them.
size_t PendingModalHandlers();
void ClearModalHandlers();

// A modal loop that has no handler to call and gets no injected input for this long aborts
// the process with a message naming the dialog, so that a test never hangs. Default 20 s.
void SetModalIdleLimit(unsigned milliseconds);

// Paints and shows windows at most once in this many milliseconds, as on a display whose
// frames come that often (0, the default: at once).
void SetFrameInterval(unsigned milliseconds);

// Runs the calling thread's message loop until its queue is empty and nothing needs painting
// (dispatching through IsDialogMessageA for the dialog the message belongs to).
void Pump();
// Runs the calling thread's message loop for this long.
void PumpFor(unsigned milliseconds);

// A window's text (WM_GETTEXT); empty for an invalid window.
std::string WindowText(HWND window);
// The first visible top-level window whose caption is exactly `caption`, or null.
HWND FindTopLevelWindow(const char* caption);
// The child of `parent` with this id, searched at every depth (unlike GetDlgItem).
HWND FindChild(HWND parent, int id);
// The child of `parent` of this class whose text is `text` (any depth), or null.
HWND FindChildByText(HWND parent, const char* className, const char* text);

// A window's pixels as they were last painted (0x00RRGGBB, row-major, top row first). For a
// top-level window this is its client area with every child; for a child, its own rectangle.
// Pending paints are done first.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
bool ReadWindowPixels(HWND window, Pixels* out);
// Saves the same picture as an RGB PNG file.
bool SaveWindowPng(HWND window, const char* path);

} // namespace platform::headless
