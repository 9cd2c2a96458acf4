// "msctls_progress32": a range, a position inside it, and the classic look of blocks in the
// highlight colour inside a sunken frame.
#include "a11y/a11y.h"
#include "stdctl/control_procs.h"
#include "stdctl/control_util.h"

#include <algorithm>

namespace platform::stdctl {
namespace {

// The position is clamped whenever it or the range is set, so painting can rely on it lying
// between the two limits.
struct ProgressState {
    int low = 0;
    int high = 100;
    int position = 0;
};

int Clamp(const ProgressState& state, int position) {
    // A range may be given in reverse, and std::clamp requires its lower bound not to exceed the
    // upper one.
    int low = std::min(state.low, state.high);
    int high = std::max(state.low, state.high);
    return std::clamp(position, low, high);
}

void SetPosition(HWND window, ProgressState& state, int position) {
    position = Clamp(state, position);
    // Compared after clamping, so pushing a full bar further causes neither a repaint nor an
    // accessibility notice.
    if (position == state.position) return;
    state.position = position;
    InvalidateRect(window, nullptr, FALSE);
    a11y::ValueChanged(window);
}

void Paint(HWND window, const ProgressState& state, HDC dc) {
    RECT rect = ClientRect(window);
    FillSysColor(dc, rect, COLOR_BTNFACE);
    Frame3D(dc, rect, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT inner{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
    int width = inner.right - inner.left;
    int height = inner.bottom - inner.top;
    // Computed in 64 bits so that neither the difference nor the product below overflows. An empty
    // or reversed range draws just the frame.
    long long span = static_cast<long long>(state.high) - state.low;
    if (width <= 0 || height <= 0 || span <= 0) return;

    // Position 50 in 0 to 100 with an inner width of 196 fills 98 pixels.
    int filled =
        static_cast<int>((static_cast<long long>(state.position) - state.low) * width / span);
    // Blocks two thirds as wide as the bar is high, two pixels apart; the last one is cut
    // at the filled width so the bar never shows more than the position.
    int block = std::max(1, height * 2 / 3);
    COLORREF color = GetSysColor(COLOR_HIGHLIGHT);
    for (int x = 0; x < filled; x += block + 2) {
        int right = std::min(x + block, filled);
        FillSolid(dc, RECT{inner.left + x, inner.top, inner.left + right, inner.bottom}, color);
    }
}

LRESULT HandleMessage(HWND window, ProgressState& state, UINT message, WPARAM wParam,
                      LPARAM lParam) {
    switch (message) {
    case PBM_SETRANGE: {
        LRESULT previous = MAKELPARAM(state.low, state.high);
        state.low = LOWORD(lParam);
        state.high = HIWORD(lParam);
        // The old position may lie outside the new range: 80 becomes 50 when the range shrinks to
        // 0 to 50.
        state.position = Clamp(state, state.position);
        InvalidateRect(window, nullptr, FALSE);
        a11y::ValueChanged(window);
        return previous;
    }
    case PBM_SETPOS: {
        // Read before SetPosition overwrites it, because the sender gets the old position back.
        int previous = state.position;
        SetPosition(window, state, static_cast<int>(wParam));
        return previous;
    }
    case PBM_GETPOS:
        return state.position;
    case PBM_GETRANGE: {
        // The structure is optional; the return value carries one limit in either case, the low
        // one if wParam is nonzero.
        if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) {
            range->iLow = state.low;
            range->iHigh = state.high;
        }
        return wParam ? state.low : state.high;
    }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

LRESULT CALLBACK ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProc<ProgressState>(window, message, wParam, lParam, HandleMessage, Paint);
}

} // namespace platform::stdctl
