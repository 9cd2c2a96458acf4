/*
 * Shows packing progress in a bar and a label and passes it to the report's callback.
 * OnProgressStep adapts the encoder's marks to UpdateProgress, which sets the controls, tells the
 * callback and then pumps window messages. ResetProgress sets the bar's range to the scale
 * UpdateProgress computes positions in, so it belongs before the first update.
 */
#include "progress.h"

#include <string>

#include "texts.h"
#include "win32/commctrl.h"

namespace pbo {

void SetProgressRange(const Report& report, HWND bar, int32_t min, int32_t max) {
    // PBM_SETRANGE packs both limits into 16-bit halves, so neither may exceed 65535.
    SendToWindow(report, bar, PBM_SETRANGE, 0, MAKELPARAM(min, max));
}

void SetProgressPosition(const Report& report, HWND bar, int32_t position) {
    SendToWindow(report, bar, PBM_SETPOS, WPARAM(uint32_t(position)), 0);
}

void SetControlText(const Report& report, HWND window, const char* text) {
    SendToWindow(report, window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void OnProgressStep(void* context, int64_t count) {
    // The context must point to a StepProgress that outlives the hook's use.
    const auto* progress = static_cast<const StepProgress*>(context);
    UpdateProgress(*progress->report, count, progress->total, progress->entry);
}

void UpdateProgress(const Report& report, int64_t done, int64_t total, const std::string* entry,
                    bool written) {
    // Multiplying before dividing keeps the fraction: 1 of 3 bytes gives 33 percent, where
    // dividing first would give 0. A total of zero shows 0.
    int64_t position = total > 0 ? done * kProgressScale / total : 0;
    int64_t percent = total > 0 ? done * 100 / total : 0;
    SetProgressPosition(report, report.controls.bar, int32_t(position));
    ShowPercent(report, percent);
    TellProgress(report, done, total, entry, written);
    PumpMessages(report);
}

void TellProgress(const Report& report, int64_t done, int64_t total, const std::string* entry,
                  bool written) {
    if (report.progress) report.progress(ProgressNote{done, total, entry, written});
}

void ShowPercent(const Report& report, int64_t percent) {
    std::string text = std::to_string(percent) + texts::kPercentSign;
    SetControlText(report, report.controls.label, text.c_str());
}

void PumpMessages(const Report& report) {
    if (!report.host.HasWindows()) return;
    MSG msg;
    // Dispatching runs window procedures inside the progress call, which keeps windows responsive
    // while this thread works.
    while (report.host.peekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) return;
        report.host.translateMessage(&msg);
        report.host.dispatchMessage(&msg);
    }
}

void ResetProgress(const Report& report) {
    SetProgressRange(report, report.controls.bar, 0, kProgressScale);
    SetProgressPosition(report, report.controls.bar, 0);
}

} // namespace pbo
