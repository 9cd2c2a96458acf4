// The scrolling text control: its class, window procedure, paint and ticker thread.
#include "controls/scroller.h"

#include "platform/gdi_scope.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>

namespace controls {

// The link between one scroller window and its ticker. Each window gets its own, so the
// stop flag of a closed window can never be cleared by the next one: a ticker that is
// still on its way out (blocked in a send, or just woken) ends without touching the new
// window's offset.
struct TickerLink {
    std::mutex lock;
    std::condition_variable wake;
    bool stopped = false;
    HWND window = nullptr;
    ScrollerState* state = nullptr;
};

namespace {

ScrollerState g_state = {nullptr, 0, 0, 0, 75, nullptr, nullptr, 0, nullptr};
char g_textStorage[SCROLLER_TEXT_SIZE];
// The current window's link; the ticker thread holds its own share.
std::shared_ptr<TickerLink> g_link;

constexpr UINT kMeasureFlags = DT_CENTER | DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX;
constexpr UINT kDrawFlags = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;

// The ticker changes the offset at any time; the GUI thread reads it atomically.
LONG LoadOffset(const ScrollerState& state) {
    return __atomic_load_n(&state.offset, __ATOMIC_SEQ_CST);
}

// Tells the current ticker to end and wakes it if it is pausing. The GUI thread does not
// wait for it: the ticker may be blocked in a send to this very thread, and that send is
// released with 0 once the window is gone.
void StopTicker(ScrollerState& state) {
    if (g_link) {
        {
            std::lock_guard<std::mutex> guard(g_link->lock);
            g_link->stopped = true;
        }
        g_link->wake.notify_all();
        g_link.reset();
    }
    if (state.thread) CloseHandle(state.thread);
    state.thread = nullptr;
    state.threadId = 0;
}

// Without a ticker (no memory, no thread) the text stands still; nothing else changes.
void StartTicker(ScrollerState& state, HWND window) {
    std::shared_ptr<TickerLink> link;
    std::unique_ptr<std::shared_ptr<TickerLink>> share;
    try {
        link = std::make_shared<TickerLink>();
        share = std::make_unique<std::shared_ptr<TickerLink>>(link);
    } catch (...) {
        return;
    }
    link->window = window;
    link->state = &state;
    DWORD id = 0;
    // The thread takes over `share`.
    HANDLE thread = CreateThread(nullptr, 0, ScrollerTicker, share.get(), 0, &id);
    if (!thread) return;
    share.release();
    g_link = std::move(link);
    state.thread = thread;
    state.threadId = id;
}

void OnCreate(HWND window, ScrollerState& state) {
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    // A scroller that already runs hands its ticker over to the new window.
    StopTicker(state);
    InterlockedExchange(&state.offset, 0);
    state.window = window;
    std::memset(g_textStorage, 0, sizeof g_textStorage);
    state.text = g_textStorage;
    StartTicker(state, window);
    SendMessageA(window, SCM_SETCOLORS, GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE));
}

void OnDestroy(HWND window, ScrollerState& state) {
    // Only the window that owns the ticker may stop it.
    if (window != state.window) return;
    StopTicker(state);
    state.text = nullptr;
}

// Builds the picture (lead-in band, text, tail band) off screen and copies the band that
// the offset selects to the window in one BitBlt, so the window never flickers.
void Paint(HWND window, ScrollerState& state) {
    platform::PaintScope paint(window);
    HDC dc = paint.get();
    if (!dc) return;
    RECT client{};
    GetClientRect(window, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (width <= 0 || height <= 0) return;
    const char* text = state.text ? state.text : "";
    const int length = lstrlenA(text);

    platform::MemoryDC memory(dc);
    if (!memory) return;

    // The text height for lines wrapped at the window's width.
    int textHeight = 0;
    {
        platform::GdiObject measure(CreateCompatibleBitmap(dc, width, height));
        platform::Selection bitmap(memory.get(), measure.get());
        platform::Selection font(memory.get(), state.font);
        RECT bounds = client;
        DrawTextA(memory.get(), text, length, &bounds, kMeasureFlags);
        textHeight = bounds.bottom - bounds.top;
        if (textHeight < 0) textHeight = 0;
    }

    RECT picture = client;
    picture.bottom = client.top + textHeight + 2 * height;
    platform::GdiObject pictureBitmap(CreateCompatibleBitmap(dc, width, textHeight + 2 * height));
    if (!pictureBitmap) return;
    platform::Selection bitmap(memory.get(), pictureBitmap.get());
    platform::Selection font(memory.get(), state.font);
    SetBkMode(memory.get(), TRANSPARENT);
    platform::GdiObject brush(CreateSolidBrush(state.backColor));
    platform::Selection brushSelection(memory.get(), brush.get());
    FillRect(memory.get(), &picture, static_cast<HBRUSH>(brush.get()));
    SetTextColor(memory.get(), state.textColor);

    picture.top += height;
    DrawTextA(memory.get(), text, length, &picture, kDrawFlags);

    // Past the tail band the movement starts again with the lead-in band. At exactly
    // Ht + H the tail band alone fills the window.
    const LONG wrapAt = picture.bottom - picture.top;
    if (LoadOffset(state) > wrapAt) InterlockedExchange(&state.offset, 0);
    BitBlt(dc, client.left, client.top, width, height, memory.get(), 0, LoadOffset(state), SRCCOPY);
}

// Steps, sends SCM_TICK and pauses until the window's link says stop.
void RunTicker(TickerLink& link) {
    ScrollerState& state = *link.state;
    for (;;) {
        {
            // The step and the stop flag share the lock, so no step lands after the window
            // went: the next window's offset starts clean.
            std::lock_guard<std::mutex> guard(link.lock);
            if (link.stopped) break;
            InterlockedIncrement(&state.offset);
        }
        // Blocks until the GUI thread has handled it; returns 0 at once when the window
        // has been destroyed.
        SendMessageA(link.window, SCM_TICK, 0, 0);

        std::unique_lock<std::mutex> guard(link.lock);
        if (link.stopped) break;
        // The interval is read afresh before each pause; (DWORD)-1 waits until stopped,
        // as an infinite sleep would.
        const DWORD pause = static_cast<DWORD>(__atomic_load_n(&state.interval, __ATOMIC_SEQ_CST));
        if (pause == INFINITE) {
            link.wake.wait(guard, [&] { return link.stopped; });
        } else {
            link.wake.wait_for(guard, std::chrono::milliseconds(pause),
                               [&] { return link.stopped; });
        }
        if (link.stopped) break;
    }
}

ScrollerState* StateOf(HWND window) {
    auto* state = reinterpret_cast<ScrollerState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    return state ? state : &g_state;
}

} // namespace

BOOL RegisterScrollerClass() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    if (!GetClassInfoExA(nullptr, "STATIC", &wc)) {
        wc = WNDCLASSEXA{};
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    }
    wc.cbSize = sizeof wc;
    wc.lpszMenuName = nullptr;
    wc.lpfnWndProc = ScrollerWndProc;
    wc.lpszClassName = SCROLLER_CLASS_NAME;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.hInstance = nullptr;
    wc.cbWndExtra = 0;
    return RegisterClassExA(&wc) != 0;
}

BOOL UnregisterScrollerClass() {
    return UnregisterClassA(SCROLLER_CLASS_NAME, nullptr);
}

LRESULT CALLBACK ScrollerWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ScrollerState& state = message == WM_CREATE ? g_state : *StateOf(window);
    switch (message) {
    case WM_CREATE:
        OnCreate(window, state);
        return 0;
    case WM_DESTROY:
        OnDestroy(window, state);
        return 0;
    case WM_SETTEXT:
        if (state.text && window == state.window) {
            std::memset(state.text, 0, SCROLLER_TEXT_SIZE);
            if (lParam) lstrcpynA(state.text, reinterpret_cast<LPCSTR>(lParam), SCROLLER_TEXT_SIZE);
        }
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_PAINT:
        Paint(window, state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        state.font = reinterpret_cast<HFONT>(wParam);
        if (lParam) InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state.font);
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_TIMER:
        return 1;
    case SCM_GETTEXTCOLOR:
        return state.textColor;
    case SCM_GETBKCOLOR:
        return state.backColor;
    case SCM_SETCOLORS:
        state.textColor = static_cast<COLORREF>(wParam);
        state.backColor = static_cast<COLORREF>(lParam);
        return 0;
    case SCM_SETINTERVAL:
        InterlockedExchange(&state.interval, static_cast<LONG>(wParam));
        return 0;
    case SCM_TICK:
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

DWORD WINAPI ScrollerTicker(LPVOID parameter) {
    std::shared_ptr<TickerLink> link;
    {
        std::unique_ptr<std::shared_ptr<TickerLink>> share(
            static_cast<std::shared_ptr<TickerLink>*>(parameter));
        if (!share || !*share) return 0;
        link = std::move(*share);
    }
    try {
        RunTicker(*link);
    } catch (...) {
        // A failed wait ends the ticker; the window just stops moving.
    }
    return 0;
}

} // namespace controls
