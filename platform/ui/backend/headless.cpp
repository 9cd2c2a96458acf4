// The headless backend: windows live in memory on a virtual screen, input comes from the
// test API (platform/headless.h), and modal loops hand their dialogs to test handlers.
#include "platform/headless.h"

#include "backend/backend.h"
#include "backend/headless_hooks.h"
#include "backend/keys.h"
#include "platform/display.h"
#include "wm/internal.h"
#include "wm/state.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>

namespace platform::backend {

namespace {

std::atomic<unsigned> g_frameInterval{0};

// The calls that tell of windows do nothing, because the window manager itself keeps the windows
// and their surfaces, and ReadWindowPixels reads them there. Poll has nothing to report: the test
// API passes its input straight to the wm::Input functions.
class HeadlessBackend final : public Backend {
  public:
    bool Start(std::string*) override { return true; }
    void Stop() override {}
    SIZE ScreenSize() override { return SIZE{1024, 768}; }
    void WindowCreated(HWND) override {}
    void WindowDestroyed(HWND) override {}
    void WindowPlaced(HWND, RECT) override {}
    void WindowShown(HWND, bool) override {}
    void WindowCaption(HWND, const std::string&) override {}
    void WindowIcon(HWND, HICON) override {}
    void WindowActivated(HWND) override {}
    void WindowMinimized(HWND) override {}
    bool FrameExtents(HWND, RECT*) override { return false; }
    void Present(HWND, const gdi::Surface&) override {}
    void SetCursor(HCURSOR) override {}
    int EventFd() override { return -1; }
    bool EventsPending() override { return false; }
    unsigned FrameIntervalMs() override { return g_frameInterval; }
    bool Poll() override { return false; }
    bool Headless() const override { return true; }
};

// Handlers wait in the order they were given: OnNextModal adds at the back and RunModalHandler
// takes from the front. Touch `queue` only with `mutex` held.
struct Handlers {
    std::mutex mutex;
    std::deque<headless::ModalHandler> queue;
};

// Made on first use and never deleted, so it can still be used while static objects are being
// destroyed at exit.
Handlers& GetHandlers() {
    static Handlers* handlers = new Handlers;
    return *handlers;
}

// In milliseconds, so 20 seconds unless SetModalIdleLimit changes it.
std::atomic<unsigned> g_idleLimit{20000};
std::atomic<long long> g_lastActivity{0};

// The steady clock doesn't jump when the system time is set. Only differences between two readings
// mean anything.
long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void NoteActivity() {
    g_lastActivity = NowMs();
}

} // namespace

std::unique_ptr<Backend> MakeHeadless() {
    return std::make_unique<HeadlessBackend>();
}

// Starts the idle count afresh, so that the time a test spent before the dialog came up isn't held
// against it.
void NoteModalStart() {
    NoteActivity();
}

// Runs one handler per call. It is taken off the queue under the lock but run after the lock is
// released: a handler may call OnNextModal or open another dialog, whose loop comes back here, and
// the mutex can't be locked twice by one thread.
bool RunModalHandler(HWND dialog) {
    headless::ModalHandler handler;
    {
        Handlers& h = GetHandlers();
        std::lock_guard<std::mutex> guard(h.mutex);
        if (h.queue.empty()) return false;
        handler = std::move(h.queue.front());
        h.queue.pop_front();
    }
    NoteActivity();
    // An exception is reported and stops here instead of unwinding through the modal loop. The
    // handler is used up all the same and the result is true, as it is for an empty handler.
    try {
        if (handler) handler(dialog);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "headless: a modal handler failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "headless: a modal handler failed\n");
    }
    // Noted again so that the time the handler itself took doesn't count as idle.
    NoteActivity();
    return true;
}

// With the limit at 20000, an idle time of 20000 ms still returns and 20001 ms ends the process.
// Input from the test API and each handler run start the count again.
void CheckModalIdle(HWND dialog) {
    long long idle = NowMs() - g_lastActivity;
    if (idle <= (long long)g_idleLimit) return;
    std::string caption = headless::WindowText(dialog);
    std::fprintf(stderr,
                 "headless: the modal dialog \"%s\" waited %lld ms with no test handler and no "
                 "input; aborting so the test does not hang\n",
                 caption.c_str(), idle);
    // abort() doesn't promise to flush open streams, and the message is the only clue to which
    // dialog hung.
    std::fflush(stderr);
    std::abort();
}

} // namespace platform::backend

namespace platform::headless {

namespace wm = platform::wm;

namespace {

// The character a key typed by the tests brings: the control characters first, then
// letters (by Shift), digits and space.
BYTE CharFor(UINT vk, unsigned modifiers) {
    bool shift = modifiers & Shift, control = modifiers & Control;
    // Comes first so that a control character wins over the plain letter. Without one, 'C' gives
    // 'c', or 'C' with Shift. A key that matches nothing gives 0, meaning no character.
    if (BYTE c = backend::ControlCharacter(vk, control)) return c;
    if (vk >= 'A' && vk <= 'Z') return BYTE(shift ? vk : vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9') return control ? 0 : BYTE(vk);
    return vk == VK_SPACE ? ' ' : 0;
}

// The modifiers are set only around this one key, and must be in place before InputKey runs.
// Clearing them afterwards keeps a Shift from leaking into the next click or key. No key messages
// are sent for the modifiers themselves.
void SendKey(UINT vk, bool down, unsigned modifiers, BYTE character) {
    backend::NoteActivity();
    wm::SetModifierState(modifiers & Shift, modifiers & Control, modifiers & Alt);
    wm::InputKey(vk, down, (modifiers & Alt) != 0, character);
    wm::SetModifierState(false, false, false);
}

// The dialog gets the first look, which is what makes Tab, Enter and Escape work in it. A message
// that IsDialogMessageA took has been dealt with and must not be dispatched a second time.
void Dispatch(MSG& msg) {
    HWND root = wm::RootOf(msg.hwnd);
    if (wm::IsDialogWindow(root) && IsDialogMessageA(root, &msg)) return;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

// Dispatches a message the pump took; a WM_QUIT is left for the test to find instead, and
// false tells the pump to stop.
bool DispatchUnlessQuit(MSG& msg) {
    // The pump has already removed the message, so it is posted again with the same exit code.
    // Going on after that would fetch it again at once, without end.
    if (msg.message == WM_QUIT) {
        PostQuitMessage(int(msg.wParam));
        return false;
    }
    Dispatch(msg);
    return true;
}

// Goes depth first: each child comes before its own descendants, and those before its next
// sibling. The searches below return the first match in this order. `parent` itself is not
// included.
void Collect(HWND parent, std::vector<HWND>* out) {
    for (HWND child : wm::ChildrenOf(parent)) {
        out->push_back(child);
        Collect(child, out);
    }
}

} // namespace

void Use() {
    wm::EnsureStarted();
}

// Where the injected mouse is; the windows see it move as their loops take the input.
std::mutex g_mouseMutex;
// Starts at the middle of the 1024 x 768 virtual screen.
POINT g_mouse{512, 384};

// The position is stored for the button and wheel calls, which take no coordinates. The lock is
// dropped before the window manager is called.
void MoveMouse(int x, int y) {
    backend::NoteActivity();
    {
        std::lock_guard<std::mutex> guard(g_mouseMutex);
        g_mouse = POINT{x, y};
    }
    wm::InputMouseMove(POINT{x, y});
}

POINT MousePosition() {
    std::lock_guard<std::mutex> guard(g_mouseMutex);
    return g_mouse;
}

void MouseDown(Button button) {
    backend::NoteActivity();
    wm::InputMouseButton(button == Button::Left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, MousePosition());
}

void MouseUp(Button button) {
    backend::NoteActivity();
    wm::InputMouseButton(button == Button::Left ? WM_LBUTTONUP : WM_RBUTTONUP, MousePosition());
}

// The move must come first, since MouseDown and MouseUp act at the stored position.
void Click(int x, int y, Button button) {
    MoveMouse(x, y);
    MouseDown(button);
    MouseUp(button);
}

// Aims at the centre: {100, 50, 180, 74} is clicked at (140, 62). Only the point is passed on, not
// the handle. A window without a rectangle gets no click.
void ClickWindow(HWND window, Button button) {
    RECT r;
    if (!GetWindowRect(window, &r)) return;
    Click((r.left + r.right) / 2, (r.top + r.bottom) / 2, button);
}

// One notch is 120 units in wheel messages, so -2 notches are sent as -240.
void Wheel(int notches) {
    backend::NoteActivity();
    wm::InputWheel(MousePosition(), notches * 120);
}

// No double-click message is made here, just two full clicks one right after the other.
void DoubleClickWindow(HWND window) {
    ClickWindow(window);
    ClickWindow(window);
}

void KeyDown(UINT virtualKey, unsigned modifiers) {
    SendKey(virtualKey, true, modifiers, CharFor(virtualKey, modifiers));
}

// The character is 0 because text comes with the press, never with the release.
void KeyUp(UINT virtualKey, unsigned modifiers) {
    SendKey(virtualKey, false, modifiers, 0);
}

void PressKey(UINT virtualKey, unsigned modifiers) {
    KeyDown(virtualKey, modifiers);
    KeyUp(virtualKey, modifiers);
}

void TypeText(const char* text) {
    if (!text) return;
    for (const char* p = text; *p; ++p) {
        // The <cctype> functions are undefined for negative values, which a plain char may hold
        // for bytes above 127.
        unsigned char c = static_cast<unsigned char>(*p);
        UINT vk = 0;
        unsigned modifiers = None;
        if (std::isalpha(c)) {
            vk = UINT(std::toupper(c));
            if (std::isupper(c)) modifiers = Shift;
        } else if (std::isdigit(c)) {
            vk = c;
        } else if (c == ' ') {
            vk = VK_SPACE;
        } else if (c == '\n' || c == '\r') {
            vk = VK_RETURN;
            c = '\r';
        } else if (c == '\t') {
            vk = VK_TAB;
        }
        SendKey(vk, true, modifiers, c);
        SendKey(vk, false, modifiers, 0);
    }
}

// Queue the handler before the call that opens the dialog, as that call doesn't return until the
// dialog ends. Each handler serves one modal loop pass, whichever dialog is innermost then.
void OnNextModal(ModalHandler handler) {
    auto& h = backend::GetHandlers();
    std::lock_guard<std::mutex> guard(h.mutex);
    h.queue.push_back(std::move(handler));
}

// A handler that is running has left the queue and isn't counted.
size_t PendingModalHandlers() {
    auto& h = backend::GetHandlers();
    std::lock_guard<std::mutex> guard(h.mutex);
    return h.queue.size();
}

// The queue lives as long as the process, so handlers left over from one test would otherwise meet
// the dialogs of the next.
void ClearModalHandlers() {
    auto& h = backend::GetHandlers();
    std::lock_guard<std::mutex> guard(h.mutex);
    h.queue.clear();
}

void SetFrameInterval(unsigned milliseconds) {
    backend::g_frameInterval = milliseconds;
}

void SetModalIdleLimit(unsigned milliseconds) {
    backend::g_idleLimit = milliseconds;
}

// Returns as soon as the queue is empty, without waiting. It sees only the calling thread's
// messages.
void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!DispatchUnlessQuit(msg)) return;
}

void PumpFor(unsigned milliseconds) {
    using namespace std::chrono;
    auto deadline = steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        // Pumping before looking at the clock means that PumpFor(0) still empties the queue once.
        Pump();
        auto now = steady_clock::now();
        if (now >= deadline) return;
        MSG msg;
        // Rounded down: 12.7 ms left gives a wait of 12, and the last fraction gives 0, so the
        // loop goes round until the deadline has passed.
        unsigned left = unsigned(duration_cast<std::chrono::milliseconds>(deadline - now).count());
        // The wait hands the message over in `msg`, so it has to be dispatched here; the next Pump
        // wouldn't see it.
        if (wm::WaitMessageFor(&msg, left) && !DispatchUnlessQuit(msg)) return;
    }
}

std::string WindowText(HWND window) {
    int length = GetWindowTextLengthA(window);
    if (length <= 0) return {};
    // One more than the length, for the terminating null that GetWindowTextA writes. The resize
    // below cuts it off, and also fits a text that changed between the two calls.
    std::string text(size_t(length) + 1, '\0');
    int got = GetWindowTextA(window, text.data(), length + 1);
    text.resize(size_t(std::max(got, 0)));
    return text;
}

// Searched from the end of the list, so of two windows with the same caption the later one is
// found. Hidden windows are passed over, and a null caption looks for an empty one.
HWND FindTopLevelWindow(const char* caption) {
    std::vector<HWND> tops = wm::TopLevelWindows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if (IsWindowVisible(*it) && WindowText(*it) == (caption ? caption : "")) return *it;
    return nullptr;
}

HWND FindChild(HWND parent, int id) {
    std::vector<HWND> all;
    Collect(parent, &all);
    for (HWND h : all)
        if (GetDlgCtrlID(h) == id) return h;
    return nullptr;
}

// The class is compared without regard to case, but the text must match exactly, with any "&"
// marker in it: "&Yes" is not found as "Yes".
HWND FindChildByText(HWND parent, const char* className, const char* text) {
    std::vector<HWND> all;
    Collect(parent, &all);
    std::string wanted = wm::Lower(className ? className : "");
    for (HWND h : all) {
        std::string cls = wm::WithWindow(
            h, std::string(), [](const wm::Window& w) { return wm::Lower(w.windowClass->name); });
        if (cls == wanted && WindowText(h) == (text ? text : "")) return h;
    }
    return nullptr;
}

bool ReadWindowPixels(HWND window, Pixels* out) {
    if (!out || !IsWindow(window)) return false;
    HWND root = wm::RootOf(window);
    // Paints what is still pending so that the picture is up to date. From another thread the
    // picture is read as it was last painted.
    if (wm::IsOwnThread(root)) UpdateWindow(root);
    return wm::WithWindow(window, false, [&](wm::Window& w) {
        wm::Window* top = wm::TopLevelOf(&w);
        if (!top || !top->surface) return false;
        const gdi::Surface& s = *top->surface;
        RECT area{0, 0, s.width, s.height};
        // A child has no surface of its own here and is cut out of its top-level window's. With
        // its origin at (8, 30) and a size of 100 x 20, the area is {8, 30, 108, 50}.
        if (&w != top) {
            POINT o = wm::WindowOriginInSurface(w);
            area = RECT{o.x, o.y, o.x + (w.rect.right - w.rect.left),
                        o.y + (w.rect.bottom - w.rect.top)};
        }
        out->width = int(area.right - area.left);
        out->height = int(area.bottom - area.top);
        out->pixels.assign(size_t(out->width) * size_t(out->height), 0);
        for (int y = 0; y < out->height; ++y)
            for (int x = 0; x < out->width; ++x) {
                LONG sx = area.left + x, sy = area.top + y;
                // Parts of a child that reach beyond the surface are skipped and keep the 0 they
                // were filled with, so the result has the child's full size.
                if (sx < 0 || sy < 0 || sx >= s.width || sy >= s.height) continue;
                out->pixels[size_t(y) * size_t(out->width) + size_t(x)] =
                    s.pixels[size_t(sy) * size_t(s.width) + size_t(sx)];
            }
        return true;
    });
}

bool SaveWindowPng(HWND window, const char* path) {
    Pixels pixels;
    if (!path || !ReadWindowPixels(window, &pixels)) return false;
    gdi::Surface surface{pixels.width, pixels.height, std::move(pixels.pixels)};
    return gdi::WritePng(surface, path);
}

} // namespace platform::headless
