// Windows that record what they receive, for the window manager's tests.
#pragma once

#include "platform/headless.h"
#include "win32.h"
#include "wm/dialog_template.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace wm_test {

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Received>& Log() {
    static std::vector<Received> log;
    return log;
}

// Per-window answers to messages (WM_NCHITTEST, ...): return true to stop with `*result`.
using Answer = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
inline std::map<HWND, Answer>& Answers() {
    static std::map<HWND, Answer> answers;
    return answers;
}

inline bool Interesting(UINT message) {
    switch (message) {
    case WM_NCHITTEST:
    case WM_SETCURSOR:
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        return false;
    default:
        return true;
    }
}

inline LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Interesting(message)) Log().push_back({window, message, wParam, lParam});
    auto it = Answers().find(window);
    LRESULT result = 0;
    if (it != Answers().end() && it->second && it->second(window, message, wParam, lParam, &result))
        return result;
    return DefWindowProcA(window, message, wParam, lParam);
}

inline const char* RecordingClass() {
    platform::headless::Use();
    static bool registered = [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = RecordingProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = "WmTestRecorder";
        return RegisterClassExA(&wc) != 0;
    }();
    (void)registered;
    return "WmTestRecorder";
}

inline HWND MakeTopLevel(RECT r, const char* caption = "top") {
    return CreateWindowExA(0, RecordingClass(), caption, WS_POPUP | WS_VISIBLE, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
}

inline HWND MakeChild(HWND parent, RECT r, int id) {
    return CreateWindowExA(0, RecordingClass(), "", WS_CHILD | WS_VISIBLE, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

inline size_t Count(HWND window, UINT message) {
    size_t n = 0;
    for (const Received& r : Log())
        if (r.window == window && r.message == message) ++n;
    return n;
}

inline platform::wm::DialogTemplate ParseOrDie(const std::string& text) {
    platform::wm::DialogTemplate t;
    std::string error;
    if (!platform::wm::ParseDialogTemplate(text, &t, &error)) throw std::runtime_error(error);
    return t;
}

// Runs `steps` one after another, each in its own idle moment of the modal loop, so input
// injected by one step has been handled when the next one looks.
inline void Script(std::vector<platform::headless::ModalHandler> steps) {
    for (auto& step : steps)
        platform::headless::OnNextModal(std::move(step));
}

} // namespace wm_test
