// Progress on the fixed scale 0 to 1000, the percentage label and the message pump that
// keeps the host's windows alive during long work.
#pragma once

#include <cstdint>
#include <string>

#include "report.h"

namespace pbo {

constexpr int32_t kProgressScale = 1000;

void SetProgressRange(const Report& report, HWND bar, int32_t min, int32_t max);
void SetProgressPosition(const Report& report, HWND bar, int32_t position);
void SetControlText(const Report& report, HWND window, const char* text);

// The label to the percentage + " %".
void ShowPercent(const Report& report, int64_t percent);

// Bar to floor(done * 1000 / total), label to floor(done * 100 / total) + " %", then a pump;
// the host's own progress is told the same with the entry at hand (`written`: it has just been
// written whole). A total of 0 or less shows 0 and "0 %".
void UpdateProgress(const Report& report, int64_t done, int64_t total,
                    const std::string* entry = nullptr, bool written = false);

// Only the host's own progress, where the bar does not move: within an entry, or for an entry
// without data.
void TellProgress(const Report& report, int64_t done, int64_t total, const std::string* entry,
                  bool written);

// A codec's progress context: each step it reports goes to UpdateProgress against total,
// with the entry at hand. Passed with OnProgressStep as a ProgressHook; it must outlive the
// codec call.
struct StepProgress {
    const Report* report;
    int64_t total;
    const std::string* entry = nullptr;
};
void OnProgressStep(void* context, int64_t count);

// Delivers the thread's pending messages; a WM_QUIT ends the pump and is lost.
void PumpMessages(const Report& report);

// The range and position every work export starts from.
void ResetProgress(const Report& report);

} // namespace pbo
