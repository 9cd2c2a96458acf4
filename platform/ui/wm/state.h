// The window manager's shared state: classes, windows and per-thread queues, all behind one
// lock. Window procedures are never called while the lock is held. Internal to platform/ui.
#pragma once

#include "gdi/surface.h"
#include "win32.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::wm {

struct WindowClass {
    std::string name; // as registered
    UINT style = 0;
    WNDPROC proc = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON iconSmall = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    ATOM atom = 0;
};

struct Window {
    HWND handle = nullptr;
    DWORD threadId = 0;
    std::shared_ptr<WindowClass> windowClass;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    std::vector<unsigned char> extra; // the class's window extra bytes (dialogs: DWLP_*)
    HWND parent = nullptr;            // children only
    HWND owner = nullptr;             // top-level windows only
    std::vector<HWND> children;       // in creation order: drawing order, the last on top
    RECT rect{};                      // window rectangle: screen (top-level) or parent client
    RECT frame{};                     // widths of the non-client frame on each side
    std::string text;
    std::map<std::string, HANDLE> props;
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
    bool destroying = false;
    HWND savedFocus = nullptr; // top-level: the focus it had when it was last deactivated
    // Top-level: placed by centring on `centre`, where a new frame centres it again.
    bool centred = false;
    POINT centre{0, 0};
    // What needs painting, in client coordinates; empty when valid.
    RECT update{};
    bool erase = false;
    // Dialogs.
    bool isDialog = false;
    bool dialogEnded = false;
    INT_PTR dialogResult = 0;
    HFONT dialogFont = nullptr;
    SIZE baseUnits{0, 0}; // dialog base units in pixels
    // Top-level windows: the picture of the client area with every child, and whether it
    // changed since the backend last showed it.
    std::unique_ptr<gdi::Surface> surface;
    bool dirty = false;
};

struct SentMessage {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
    struct ThreadQueue* sender = nullptr;
};

struct ThreadQueue {
    DWORD threadId = 0;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> incoming;
    bool quit = false;
    int quitCode = 0;
    bool alive = true;
    // Counts everything that can end a wait (posts, sends, quits, invalidations), so a wait
    // that starts after one came does not sleep past it.
    unsigned long events = 0;
    std::condition_variable wake;
    // The GUI thread sleeps in poll(2) rather than on `wake`: while `polling`, a write to
    // `wakeFd` (an eventfd, made on its first sleep) wakes it.
    int wakeFd = -1;
    bool polling = false;
    ThreadQueue() = default;
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;
    ~ThreadQueue();
};

struct State {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<WindowClass>> classes; // key: lower-case name
    std::map<uintptr_t, std::unique_ptr<Window>> windows;
    std::vector<HWND> topLevels; // bottom first; the last is on top
    std::map<DWORD, std::shared_ptr<ThreadQueue>> queues;
    uintptr_t nextHandle = 0x10000;
    ATOM nextAtom = 0xC000;
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    POINT cursorPos{512, 384};
    HCURSOR cursor = nullptr;
    unsigned buttons = 0; // MK_LBUTTON | MK_RBUTTON held
};

State& GetState();
using Lock = std::unique_lock<std::mutex>;

// With the lock held: the window behind a handle, or null for a destroyed or bogus one.
Window* FindWindowLocked(HWND window);
// With the lock held: `window` if it is a live window of the calling thread, else null.
HWND OwnThreadWindowLocked(HWND window);
// Runs `body` on the live window behind `window` with the lock held and returns what it
// gives; `otherwise` for a destroyed or bogus handle. The body calls no window procedure.
template <class Result, class Body> Result WithWindow(HWND window, Result otherwise, Body&& body) {
    Lock lock(GetState().mutex);
    Window* w = FindWindowLocked(window);
    return w ? Result(body(*w)) : otherwise;
}
// The calling thread's queue, made on first use (takes the lock itself).
std::shared_ptr<ThreadQueue> CurrentQueue();
DWORD CurrentThreadId();

// Makes sure the built-in and standard classes are registered (classes may be looked up and
// registered before a program starts its window system).
void EnsureClasses();
// Makes sure the window system runs: the headless backend when nobody started one before the
// first window.
void EnsureStarted();

// Geometry, with the lock held.
RECT ClientRectLocked(const Window& window); // (0, 0, width, height)
POINT ClientOriginOnScreen(const Window& window);
RECT ClientRectOnScreenLocked(const Window& window);
// Where the window's client area and window rectangle lie in its top-level surface.
POINT ClientOriginInSurface(const Window& window);
POINT WindowOriginInSurface(const Window& window);
Window* TopLevelOf(Window* window);
// The visible part of the window's client area (or whole window) in surface pixels.
RECT VisibleClipInSurface(const Window& window, bool wholeWindow);
bool IsVisibleLocked(const Window& window);   // the window and its parents are visible
bool InSubtreeLocked(HWND root, HWND window); // `window` is `root` or lies inside it

// Calls a window's current procedure on this thread (no lock held).
LRESULT CallProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Marks the top-level window holding `window` as changed since the backend showed it.
void MarkDirty(HWND window);
// Shows the calling thread's changed surfaces through the backend; false when none had.
bool PresentDirty();
// With the lock held: wakes the thread that owns the queue.
void WakeLocked(ThreadQueue& queue);
// With the lock held: the sends waiting in `queue` for `window` (for null: all of them) are
// answered with 0 and their senders woken, as when the window or the queue's thread is gone.
void ReleaseSendsLocked(ThreadQueue& queue, HWND window);
// With the lock held: the first window of the thread that needs painting (parents first).
HWND FindInvalidLocked(DWORD threadId, HWND within);

// Input, from the backends: (x, y) in screen pixels. It is queued and goes to a window when
// a message loop takes it (RouteNextInput: false when none is waiting).
void InputMouseMove(POINT screen);
void InputMouseButton(UINT message, POINT screen); // WM_LBUTTONDOWN ... WM_RBUTTONUP
void InputWheel(POINT screen, int delta);          // 120 a notch, positive away from the user
void InputKey(UINT virtualKey, bool down, bool alt, BYTE character);
void InputChar(BYTE character);
bool RouteNextInput();
// Modifier keys held as input is made; key messages carry them, and GetKeyState answers
// with those of the key message last taken from the queue.
void SetModifierState(bool shift, bool control, bool alt);
void NoteMessageTaken(const MSG& msg);
// The window under a screen point after hit testing, and the hit-test code it gave.
HWND WindowFromScreenPoint(POINT screen, LRESULT* hit);

// Sets the cursor the backend shows.
void ApplyCursor(HCURSOR cursor);

// Registers the dialog class and the standard controls once.
void RegisterBuiltinClasses();

std::string Lower(std::string_view text);

} // namespace platform::wm
