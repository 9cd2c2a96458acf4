// The five window functions the library looks up at run time, exported from this program.
#include "console_host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "system.h"
#include "text.h"
#include "win32/commctrl.h"

namespace cli {
namespace {

using Clock = std::chrono::steady_clock;

// Redraws come at most this often; a state in between is held back and drawn at the next
// redraw or at the end, so the line always ends on the last state.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

struct ProgressLine {
    bool terminal = sys::StandardErrorIsTerminal();
    bool shown = true;
    bool drawn = false;
    long low = 0;
    long high = 100;
    long position = 0;
    std::string label;
    std::string onScreen; // the line as last drawn
    std::string heldBack; // a newer line not drawn yet; empty when none
    Clock::time_point lastDraw{};
    int boxes = 0;
};

ProgressLine& Line() {
    static ProgressLine line;
    return line;
}

std::string Compose(const ProgressLine& line) {
    constexpr int kWidth = 40;
    long span = line.high > line.low ? line.high - line.low : 1;
    long clamped = std::min(std::max(line.position, line.low), line.high);
    int filled = int((clamped - line.low) * kWidth / span);
    return "\r[" + std::string(filled, '#') + std::string(kWidth - filled, ' ') + "] " +
           Printable(line.label) + "\x1b[K";
}

void Put(ProgressLine& line, const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    line.onScreen = text;
    line.heldBack.clear();
    line.lastDraw = Clock::now();
    line.drawn = true;
}

void Draw() {
    ProgressLine& line = Line();
    if (!line.terminal || !line.shown) return;
    std::string text = Compose(line);
    if (line.drawn && text == line.onScreen) {
        line.heldBack.clear();
        return;
    }
    if (line.drawn && Clock::now() - line.lastDraw < kRedrawInterval) {
        line.heldBack = text;
        return;
    }
    Put(line, text);
}

} // namespace

HWND ProgressBar() {
    return reinterpret_cast<HWND>(uintptr_t(1));
}

HWND PercentLabel() {
    return reinterpret_cast<HWND>(uintptr_t(2));
}

void SetProgressShown(bool shown) {
    Line().shown = shown;
}

void FinishProgress() {
    ProgressLine& line = Line();
    if (!line.heldBack.empty()) Put(line, line.heldBack);
    if (line.drawn) {
        std::fputs("\n", stderr);
        std::fflush(stderr);
        line.drawn = false;
        line.onScreen.clear();
    }
}

int BoxesShown() {
    return Line().boxes;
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

// The library's message as one line on standard error: "pbo: " and its text.
int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR, UINT) {
    ++cli::Line().boxes;
    cli::Say(text ? text : "");
    return IDOK;
}
}
