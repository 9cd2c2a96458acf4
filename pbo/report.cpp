/*
 * Finds the host's window functions by name in the running process and sends messages and error
 * texts through them, or to standard error when they are not there. MakeReport does the lookup
 * once and stores it in the Report, and SendToWindow and ShowErrorBox choose their path by
 * HasWindows. ShowFailure completes the error code, then passes the failure to the host's handler
 * or shows it as a box.
 */
#include "report.h"

#include <cstdio>

#include "host_lookup.h"
#include "texts.h"
#include "win32/kernel.h"

namespace pbo {
namespace {

template <typename Fn> bool Find(Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(FindHostFunction(name));
    return fn != nullptr;
}

} // namespace

HostFunctions FindHostFunctions() {
    HostFunctions found;
    bool all = Find(found.sendMessage, "SendMessageA") && Find(found.peekMessage, "PeekMessageA") &&
               Find(found.translateMessage, "TranslateMessage") &&
               Find(found.dispatchMessage, "DispatchMessageA") &&
               Find(found.messageBox, "MessageBoxA");
    // A partial set is dropped whole, so HasWindows can test sendMessage alone and stand for all
    // five pointers.
    return all ? found : HostFunctions{};
}

Report MakeReport(HWND owner, HWND bar, HWND label) {
    return Report{FindHostFunctions(), owner, ProgressControls{bar, label}};
}

LRESULT SendToWindow(const Report& report, HWND window, UINT message, WPARAM wParam,
                     LPARAM lParam) {
    if (window == nullptr || !report.host.HasWindows()) return 0;
    return report.host.sendMessage(window, message, wParam, lParam);
}

void ShowErrorBox(const Report& report, const std::string& text) {
    if (report.host.HasWindows()) {
        report.host.messageBox(report.owner, text.c_str(), texts::kErrorCaption, MB_OK);
        return;
    }
    std::string line = std::string(texts::kErrorCaption) + ": ";
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "a\r\nb" prints as "a b"; a CR or LF on its own is copied unchanged.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            line += ' ';
            ++i;
        } else {
            line += text[i];
        }
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void ShowFailure(const Report& report, Failure failure) {
    // The code is settled before the handler or box runs, since their own system calls could
    // replace the thread's last error. One already given is kept.
    if (!failure.systemError)
        failure.systemError = IsSystemProblem(failure.problem) ? GetLastError() : ERROR_SUCCESS;
    if (report.failed) {
        report.failed(failure);
        return;
    }
    ShowErrorBox(report, BoxTextOf(failure));
}

std::string BoxText(const char* problem, const std::string& path, const char* lastLine) {
    return BoxTextOf(Failure{problem, path, lastLine});
}

std::string AbortText(const char* problem, const std::string& path) {
    return BoxText(problem, path, texts::kProcessAborted);
}

} // namespace pbo
