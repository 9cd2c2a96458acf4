// The five window functions the library looks up at run time, exported from this program.
#include "console_host.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace cli {
namespace {

struct ProgressLine {
    bool terminal = ::isatty(STDERR_FILENO) == 1;
    bool drawn = false;
    long low = 0;
    long high = 100;
    long position = 0;
    std::string label;
};

ProgressLine& Line() {
    static ProgressLine line;
    return line;
}

void Draw() {
    ProgressLine& line = Line();
    if (!line.terminal) return;
    constexpr int kWidth = 40;
    long span = line.high > line.low ? line.high - line.low : 1;
    long clamped = std::min(std::max(line.position, line.low), line.high);
    int filled = int((clamped - line.low) * kWidth / span);
    std::string bar = "\r[" + std::string(filled, '#') + std::string(kWidth - filled, ' ') + "] " +
                      line.label + "\x1b[K";
    std::fputs(bar.c_str(), stderr);
    std::fflush(stderr);
    line.drawn = true;
}

} // namespace

HWND ProgressBar() {
    return reinterpret_cast<HWND>(uintptr_t(1));
}

HWND PercentLabel() {
    return reinterpret_cast<HWND>(uintptr_t(2));
}

void FinishProgress() {
    ProgressLine& line = Line();
    if (line.drawn) {
        std::fputs("\n", stderr);
        line.drawn = false;
    }
}

} // namespace cli

extern "C" {

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    cli::ProgressLine& line = cli::Line();
    if (window == cli::ProgressBar() && message == PBM_SETRANGE) {
        line.low = LOWORD(lParam);
        line.high = HIWORD(lParam);
    } else if (window == cli::ProgressBar() && message == PBM_SETPOS) {
        line.position = long(wParam);
    } else if (window == cli::PercentLabel() && message == WM_SETTEXT) {
        // The label follows every position update, so the line is drawn once per pair.
        line.label = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
        cli::Draw();
    }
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

// The library's message, as one line on standard error: its CR LF pairs become spaces.
int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
    cli::FinishProgress();
    std::string line = std::string(caption ? caption : "") + ": ";
    for (const char* p = text ? text : ""; *p; ++p) {
        if (p[0] == '\r' && p[1] == '\n') {
            line += ' ';
            ++p;
        } else {
            line += *p;
        }
    }
    line += '\n';
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    return IDOK;
}
}
