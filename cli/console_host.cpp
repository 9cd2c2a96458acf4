// The five window functions the library looks up at run time, exported from this program.
#include "console_host.h"

#include "text.h"

namespace cli {
namespace {

int boxes = 0;

} // namespace

int BoxesShown() {
    return boxes;
}

} // namespace cli

extern "C" {

// The tool draws its progress from the request's progress notes and hands the library no
// windows, so nothing is sent here.
LRESULT WINAPI SendMessageA(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

BOOL WINAPI PeekMessageA(LPMSG, HWND, UINT, UINT, UINT) {
    return FALSE; // the tool has no message queue
}

BOOL WINAPI TranslateMessage(const MSG*) {
    return FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG*) {
    return 0;
}

// The library's message as one line on standard error: "pbo: " and its text.
int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR, UINT) {
    ++cli::boxes;
    cli::Say(text ? text : "");
    return IDOK;
}
}
