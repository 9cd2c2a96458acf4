// Progress on the fixed scale 0 to 1000, the percentage label and the message pump that
// keeps the host's windows alive during long work.
#pragma once

#include <cstdint>

#include "pbo/report.h"

namespace pbo {

constexpr int32_t kProgressScale = 1000;

void SetProgressRange(const Report& report, HWND bar, int32_t min, int32_t max);
void SetProgressPosition(const Report& report, HWND bar, int32_t position);
void SetControlText(const Report& report, HWND window, const char* text);

// The label to the percentage + " %".
void ShowPercent(const Report& report, int64_t percent);

// Bar to floor(done * 1000 / total), label to floor(done * 100 / total) + " %", then a pump.
// A total of 0 or less shows 0 and "0 %".
void UpdateProgress(const Report& report, int64_t done, int64_t total);

// A codec's progress context: each step it reports goes to UpdateProgress against total.
// Passed with OnProgressStep as a ProgressHook; it must outlive the codec call.
struct StepProgress {
    const Report* report;
    int64_t total;
};
void OnProgressStep(void* context, int64_t count);

// Delivers the thread's pending messages; a WM_QUIT ends the pump and is lost.
void PumpMessages(const Report& report);

// The range and position every work export starts from.
void ResetProgress(const Report& report);

} // namespace pbo
