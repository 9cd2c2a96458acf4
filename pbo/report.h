// The host a call reports to: its window functions, found at run time, the owner window of
// the error boxes and the two progress windows. A host with windows exports SendMessageA,
// PeekMessageA, TranslateMessage, DispatchMessageA and MessageBoxA from its executable; in
// any other host the console form applies: messages go nowhere, pumping finds no messages,
// and an error box is one line on standard error.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "failure.h"

#include "win32/user.h"

namespace pbo {

struct HostFunctions {
    LRESULT(WINAPI* sendMessage)(HWND, UINT, WPARAM, LPARAM) = nullptr;
    BOOL(WINAPI* peekMessage)(LPMSG, HWND, UINT, UINT, UINT) = nullptr;
    BOOL(WINAPI* translateMessage)(const MSG*) = nullptr;
    LRESULT(WINAPI* dispatchMessage)(const MSG*) = nullptr;
    int(WINAPI* messageBox)(HWND, LPCSTR, LPCSTR, UINT) = nullptr;

    // True when all five were found; a partial set counts as none.
    bool HasWindows() const { return sendMessage != nullptr; }
};

// Looks the five functions up in the process's global scope.
HostFunctions FindHostFunctions();

// Where a call stands, for a host that draws its own progress.
struct ProgressNote {
    int64_t done = 0;
    int64_t total = 0;
    const std::string* entry = nullptr; // the entry at hand, null when none
    bool written = false;               // that entry has just been written whole
};

struct ProgressControls {
    HWND bar = nullptr;
    HWND label = nullptr;
};

// Everything one export call reports through; built at the start of the call.
struct Report {
    HostFunctions host;
    HWND owner = nullptr;
    ProgressControls controls;
    // Set by a host that takes the failure that ends a call as a value and shows it itself.
    std::function<void(const Failure&)> failed = nullptr;
    // Set by a host that draws its own progress: told every update of the bar, and more.
    std::function<void(const ProgressNote&)> progress = nullptr;
};

Report MakeReport(HWND owner, HWND bar, HWND label);

// Sends a message to a window of the host; a null window or a host without windows gets
// nothing and the result is 0.
LRESULT SendToWindow(const Report& report, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The library's error box: caption texts::kErrorCaption, one OK button. Without host
// windows it prints the caption, ": " and the text, its CR LF pairs turned into spaces, as
// one line on standard error.
void ShowErrorBox(const Report& report, const std::string& text);

// Shows the failure that ends a call once: handed to report.failed when the host set it,
// else as the box of BoxTextOf.
void ShowFailure(const Report& report, Failure failure);

// The text of a box about a path: the problem, ": ", then the path and the last line on
// lines of their own.
std::string BoxText(const char* problem, const std::string& path, const char* lastLine);

// The text of a box that ends a call: BoxText with texts::kProcessAborted.
std::string AbortText(const char* problem, const std::string& path);

} // namespace pbo
