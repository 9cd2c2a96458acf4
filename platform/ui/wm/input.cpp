// Input: activation, keyboard focus, mouse capture, cursors, and the routing of mouse and
// key events from a backend to the window they belong to.
#include "a11y/a11y.h"
#include "backend/backend.h"
#include "wm/internal.h"
#include "wm/state.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <set>

namespace platform::wm {

namespace backend = platform::backend;

namespace {

constexpr LPARAM kShiftBit = LPARAM(1) << 25; // bits the platform leaves reserved
constexpr LPARAM kControlBit = LPARAM(1) << 26;
constexpr LPARAM kAltBit = LPARAM(1) << 29;

struct Modifiers {
    bool shift = false, control = false, alt = false;
};

struct LastClick {
    HWND window = nullptr;
    UINT message = 0;
    std::chrono::steady_clock::time_point when{};
    POINT where{0, 0};
};

// Input waits here until a message loop takes it, and only then goes to a window: the one
// under the mouse, the capture or the focus as they are at that moment, so input made in a
// row sees what the messages before it did (a press that takes the capture gets the release).
struct RawInput {
    enum Kind { Move, Button, Wheel, Key, Char, Cursor } kind = Move;
    POINT point{0, 0};
    UINT message = 0;
    UINT virtualKey = 0;
    bool down = false;
    bool alt = false, shift = false, control = false;
    BYTE character = 0;
    int wheelDelta = 0;
};

// The keyboard and mouse as input made them, beside what State holds (the cursor, the
// buttons, the capture, the focus). Guarded by the window manager's lock, as State is.
struct InputState {
    std::set<UINT> keysDown;
    Modifiers made;  // as input is made
    Modifiers taken; // as the last key message taken from a queue saw them
    LastClick lastClick;
    std::deque<RawInput> raw; // input no message loop has taken yet
};

InputState& InputLocked() {
    static InputState input;
    return input;
}

LPARAM ClientPoint(HWND window, POINT screen) {
    ScreenToClient(window, &screen);
    return MAKELPARAM(screen.x, screen.y);
}

// The deepest window at `screen` below `window`, asking each candidate's WM_NCHITTEST; a
// window that answers HTTRANSPARENT gives way to the one beneath it (a lower sibling, then
// its parent). Hidden and disabled children take no part.
HWND HitTest(HWND window, POINT screen, LRESULT* hit) {
    std::vector<HWND> children = ChildrenOf(window);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        DWORD style = StyleOf(*it);
        if (!(style & WS_VISIBLE) || (style & WS_DISABLED)) continue;
        RECT r;
        if (!GetWindowRect(*it, &r) || !PtInRect(&r, screen)) continue;
        if (HWND found = HitTest(*it, screen, hit)) return found;
    }
    LRESULT code = SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    if (code == HTTRANSPARENT || !IsWindow(window)) return nullptr;
    *hit = code;
    return window;
}

// The window that takes keys: the focus, or the active window when the focus is elsewhere.
HWND KeyTarget() {
    State& state = GetState();
    HWND focus, active;
    {
        Lock lock(state.mutex);
        focus = state.focus;
        active = state.active;
    }
    HWND target = (focus && active && InSubtree(active, focus)) ? focus : active;
    if (!target || !IsWindowEnabled(RootOf(target))) return nullptr;
    return target;
}

void Activate(HWND window) {
    State& state = GetState();
    HWND previous;
    {
        Lock lock(state.mutex);
        Window* w = FindWindowLocked(window);
        if (!w || (w->style & WS_CHILD)) return;
        previous = state.active;
        auto& tops = state.topLevels;
        tops.erase(std::remove(tops.begin(), tops.end(), window), tops.end());
        tops.push_back(window);
        if (previous == window) return;
        if (Window* p = FindWindowLocked(previous)) {
            if (state.focus && FindWindowLocked(state.focus) &&
                TopLevelOf(FindWindowLocked(state.focus)) == p)
                p->savedFocus = state.focus;
        }
        state.active = window;
    }
    if (previous) SendMessageA(previous, WM_ACTIVATE, 0, reinterpret_cast<LPARAM>(window));
    SendMessageA(window, WM_ACTIVATE, 1, reinterpret_cast<LPARAM>(previous));
    if (backend::Backend* b = backend::Current()) b->WindowActivated(window);
    platform::a11y::ActiveChanged(previous, window);
    // The focus goes back where it was in this window, or leaves the other window.
    HWND saved = nullptr, focus = nullptr;
    {
        Lock lock(state.mutex);
        if (Window* w = FindWindowLocked(window)) saved = w->savedFocus;
        focus = state.focus;
    }
    if (saved && InSubtree(window, saved) && IsWindowEnabled(saved))
        SetFocus(saved);
    else if (focus && !InSubtree(window, focus))
        SetFocus(nullptr);
}

} // namespace

void SetModifierState(bool shift, bool control, bool alt) {
    Lock lock(GetState().mutex);
    InputLocked().made = Modifiers{shift, control, alt};
}

void NoteMessageTaken(const MSG& msg) {
    if (msg.message < WM_KEYDOWN || msg.message > WM_SYSCHAR) return;
    if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) return; // made by TranslateMessage
    Lock lock(GetState().mutex);
    InputLocked().taken = Modifiers{(msg.lParam & kShiftBit) != 0, (msg.lParam & kControlBit) != 0,
                                    (msg.lParam & kAltBit) != 0};
}

HWND WindowFromScreenPoint(POINT screen, LRESULT* hit) {
    State& state = GetState();
    std::vector<HWND> tops;
    {
        Lock lock(state.mutex);
        tops = state.topLevels;
    }
    LRESULT code = HTNOWHERE;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        if (!IsWindowVisible(*it)) continue;
        RECT r;
        if (!GetWindowRect(*it, &r) || !PtInRect(&r, screen)) continue;
        if (HWND found = HitTest(*it, screen, &code)) {
            if (hit) *hit = code;
            return found;
        }
    }
    return nullptr;
}

namespace {

// With the lock held: queues input with the modifiers held as it is made, and wakes every
// loop, any of which may be the one to take it.
void PushRawLocked(RawInput input) {
    input.shift = InputLocked().made.shift;
    input.control = InputLocked().made.control;
    InputLocked().raw.push_back(input);
    for (auto& [id, queue] : GetState().queues)
        WakeLocked(*queue);
}

void PushRaw(RawInput input) {
    Lock lock(GetState().mutex);
    PushRawLocked(input);
}

WPARAM MouseKeys(const RawInput& input) {
    State& state = GetState();
    Lock lock(state.mutex);
    WPARAM keys = state.buttons;
    if (input.shift) keys |= MK_SHIFT;
    if (input.control) keys |= MK_CONTROL;
    return keys;
}

void RouteMouseMove(const RawInput& input) {
    State& state = GetState();
    POINT screen = input.point;
    HWND capture;
    {
        Lock lock(state.mutex);
        state.cursorPos = screen;
        capture = FindWindowLocked(state.capture) ? state.capture : nullptr;
    }
    HWND target = capture;
    LRESULT hit = HTCLIENT;
    if (!target) target = WindowFromScreenPoint(screen, &hit);
    if (!target) return;
    HWND root = RootOf(target);
    if (!capture) {
        if (!IsWindowEnabled(root)) return;
        SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                     MAKELPARAM(hit, WM_MOUSEMOVE));
    }
    PostMessageA(target, WM_MOUSEMOVE, MouseKeys(input), ClientPoint(target, screen));
}

void RouteMouseButton(const RawInput& input) {
    State& state = GetState();
    POINT screen = input.point;
    UINT message = input.message;
    HWND capture;
    {
        Lock lock(state.mutex);
        state.cursorPos = screen;
        UINT bit = (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) ? MK_LBUTTON : MK_RBUTTON;
        if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)
            state.buttons |= bit;
        else
            state.buttons &= ~bit;
        capture = FindWindowLocked(state.capture) ? state.capture : nullptr;
    }
    HWND target = capture;
    LRESULT hit = HTCLIENT;
    if (!target) target = WindowFromScreenPoint(screen, &hit);
    if (!target) return;
    HWND root = RootOf(target);
    bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
    if (!capture && !IsWindowEnabled(root)) {
        // A click on a window that waits for its modal dialog brings the dialog forward.
        if (down)
            if (HWND popup = EnabledPopupOf(root)) SetForegroundWindow(popup);
        return;
    }
    if (down && GetActiveWindow() != root) SetForegroundWindow(root);
    if (!IsWindow(target)) return;
    if (message == WM_LBUTTONDOWN) {
        auto now = std::chrono::steady_clock::now();
        Lock lock(state.mutex);
        LastClick& last = InputLocked().lastClick;
        bool dbl = last.window == target && last.message == WM_LBUTTONDOWN &&
                   now - last.when < std::chrono::milliseconds(500) &&
                   std::abs(last.where.x - screen.x) <= 4 && std::abs(last.where.y - screen.y) <= 4;
        last = LastClick{target, dbl ? 0u : message, now, screen};
        if (dbl) {
            Window* w = FindWindowLocked(target);
            if (w && (w->windowClass->style & CS_DBLCLKS)) message = WM_LBUTTONDBLCLK;
        }
    }
    PostMessageA(target, message, MouseKeys(input), ClientPoint(target, screen));
}

// The wheel turns the window under the mouse (or the capture); 120 is one notch.
void RouteWheel(const RawInput& input) {
    State& state = GetState();
    HWND capture;
    {
        Lock lock(state.mutex);
        capture = FindWindowLocked(state.capture) ? state.capture : nullptr;
    }
    HWND target = capture ? capture : WindowFromScreenPoint(input.point, nullptr);
    if (!target || !IsWindowEnabled(RootOf(target))) return;
    WPARAM wParam = MAKEWPARAM(WORD(MouseKeys(input)), WORD(short(input.wheelDelta)));
    PostMessageA(target, WM_MOUSEWHEEL, wParam, MAKELPARAM(input.point.x, input.point.y));
}

// The capture has gone: the window under the mouse sets its cursor at once, as on a move,
// rather than the capture's cursor staying until the mouse moves again.
void RouteCursor() {
    State& state = GetState();
    POINT screen;
    {
        Lock lock(state.mutex);
        if (FindWindowLocked(state.capture)) return;
        screen = state.cursorPos;
    }
    LRESULT hit = HTCLIENT;
    HWND target = WindowFromScreenPoint(screen, &hit);
    if (!target || !IsWindowEnabled(RootOf(target))) return;
    SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                 MAKELPARAM(hit, WM_MOUSEMOVE));
}

void RouteKey(const RawInput& input) {
    HWND target = KeyTarget();
    if (!target) return;
    UINT vk = input.virtualKey;
    if (a11y::KeyEvent(vk, input.down, input.shift, input.control, input.alt, input.character))
        return;
    bool system = input.alt || vk == VK_MENU;
    UINT message =
        input.down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    LPARAM lParam = 1 | (LPARAM(input.down ? input.character : 0) << 16);
    if (input.alt) lParam |= kAltBit;
    if (input.shift) lParam |= kShiftBit;
    if (input.control) lParam |= kControlBit;
    if (!input.down) lParam |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    PostMessageA(target, message, vk, lParam);
}

void RouteChar(const RawInput& input) {
    HWND target = KeyTarget();
    if (target) PostMessageA(target, input.alt ? WM_SYSCHAR : WM_CHAR, input.character, 1);
}

} // namespace

bool RouteNextInput() {
    RawInput input;
    {
        State& state = GetState();
        Lock lock(state.mutex);
        std::deque<RawInput>& raw = InputLocked().raw;
        if (raw.empty()) return false;
        input = raw.front();
        raw.pop_front();
    }
    switch (input.kind) {
    case RawInput::Move:
        RouteMouseMove(input);
        break;
    case RawInput::Button:
        RouteMouseButton(input);
        break;
    case RawInput::Wheel:
        RouteWheel(input);
        break;
    case RawInput::Key:
        RouteKey(input);
        break;
    case RawInput::Char:
        RouteChar(input);
        break;
    case RawInput::Cursor:
        RouteCursor();
        break;
    }
    return true;
}

void InputMouseMove(POINT screen) {
    RawInput input;
    input.kind = RawInput::Move;
    input.point = screen;
    PushRaw(input);
}

void InputMouseButton(UINT message, POINT screen) {
    RawInput input;
    input.kind = RawInput::Button;
    input.point = screen;
    input.message = message;
    PushRaw(input);
}

void InputWheel(POINT screen, int delta) {
    RawInput input;
    input.kind = RawInput::Wheel;
    input.point = screen;
    input.wheelDelta = delta;
    PushRaw(input);
}

void InputKey(UINT virtualKey, bool down, bool alt, BYTE character) {
    RawInput input;
    input.kind = RawInput::Key;
    input.virtualKey = virtualKey;
    input.down = down;
    input.alt = alt;
    input.character = character;
    Lock lock(GetState().mutex);
    InputState& state = InputLocked();
    if (down)
        state.keysDown.insert(virtualKey);
    else
        state.keysDown.erase(virtualKey);
    if (virtualKey == VK_SHIFT) state.made.shift = down;
    if (virtualKey == VK_CONTROL) state.made.control = down;
    if (virtualKey == VK_MENU) state.made.alt = down;
    PushRawLocked(input);
}

void InputChar(BYTE character) {
    RawInput input;
    input.kind = RawInput::Char;
    input.character = character;
    Lock lock(GetState().mutex);
    input.alt = InputLocked().made.alt;
    PushRawLocked(input);
}

void ApplyCursor(HCURSOR cursor) {
    if (backend::Backend* b = backend::Current()) b->SetCursor(cursor);
}

namespace {

// Gives the mouse to `window` (a live window, or null for none) and tells the window that had
// it; returns that window. Nothing changes for a destroyed `window`.
HWND MoveCapture(HWND window) {
    State& state = GetState();
    HWND previous;
    {
        Lock lock(state.mutex);
        if (window && !FindWindowLocked(window)) return nullptr;
        previous = FindWindowLocked(state.capture) ? state.capture : nullptr;
        state.capture = window;
    }
    if (previous && previous != window)
        SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    if (previous && !window) {
        RawInput refresh;
        refresh.kind = RawInput::Cursor;
        PushRaw(refresh);
    }
    return previous;
}

} // namespace

} // namespace platform::wm

using namespace platform::wm;

HWND WINAPI SetFocus(HWND window) {
    State& state = GetState();
    HWND previous;
    {
        Lock lock(state.mutex);
        Window* w = FindWindowLocked(window);
        if (window && (!w || w->threadId != CurrentThreadId())) return nullptr;
        Window* old = FindWindowLocked(state.focus);
        previous = old ? state.focus : nullptr;
        if (window == previous) return previous;
        if (w) {
            Window* top = TopLevelOf(w);
            if (!top || (top->style & WS_DISABLED)) return nullptr;
        }
    }
    if (window) {
        HWND root = RootOf(window);
        if (GetActiveWindow() != root) Activate(root);
    }
    {
        Lock lock(state.mutex);
        state.focus = window;
    }
    if (previous) SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window && GetFocus() == window)
        SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    platform::a11y::FocusChanged(previous, GetFocus());
    return previous;
}

HWND WINAPI GetFocus(void) {
    State& state = GetState();
    Lock lock(state.mutex);
    return OwnThreadWindowLocked(state.focus);
}

HWND WINAPI GetActiveWindow(void) {
    State& state = GetState();
    Lock lock(state.mutex);
    return OwnThreadWindowLocked(state.active);
}

BOOL WINAPI SetForegroundWindow(HWND window) {
    HWND root = RootOf(window);
    if (!root) return FALSE;
    Activate(root);
    return TRUE;
}

HWND WINAPI SetCapture(HWND window) {
    return window ? MoveCapture(window) : nullptr;
}

HWND WINAPI GetCapture(void) {
    State& state = GetState();
    Lock lock(state.mutex);
    return OwnThreadWindowLocked(state.capture);
}

BOOL WINAPI ReleaseCapture(void) {
    MoveCapture(nullptr);
    return TRUE;
}

BOOL WINAPI GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    State& state = GetState();
    Lock lock(state.mutex);
    *point = state.cursorPos;
    return TRUE;
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
    State& state = GetState();
    HCURSOR previous;
    {
        Lock lock(state.mutex);
        previous = state.cursor;
        state.cursor = cursor;
    }
    if (cursor != previous) ApplyCursor(cursor);
    return previous;
}

short WINAPI GetKeyState(int virtualKey) {
    Lock lock(GetState().mutex);
    const InputState& input = InputLocked();
    bool down;
    if (virtualKey == VK_SHIFT)
        down = input.taken.shift;
    else if (virtualKey == VK_CONTROL)
        down = input.taken.control;
    else if (virtualKey == VK_MENU)
        down = input.taken.alt;
    else
        down = input.keysDown.count(UINT(virtualKey)) != 0;
    return down ? short(0x8000) : 0;
}

// There is no sound; the call succeeds.
BOOL WINAPI MessageBeep(UINT type) {
    return TRUE;
}
