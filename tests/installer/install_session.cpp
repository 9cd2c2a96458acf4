#include "install_session.h"

#include "installer/main_window.h"
#include "platform/headless.h"
#include "resources/resource_ids.h"

namespace headless = platform::headless;
using namespace resources::main_window;

namespace {

// The open-file dialog's file name box and a message box's text: the usual control ids.
constexpr int kFileNameBox = 0x480;
constexpr int kBoxText = 0xFFFF;

SessionResult* g_result = nullptr;
WNDPROC g_statusProc = nullptr;

LRESULT CALLBACK RecordStatus(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT && g_result && lParam)
        g_result->statuses.push_back(reinterpret_cast<const char*>(lParam));
    return CallWindowProcA(g_statusProc, window, message, wParam, lParam);
}

struct Session {
    const SessionScript* script;
    SessionResult* result;
    HWND main = nullptr;
    HWND dialog = nullptr; // the open-file dialog last answered
    int mainVisits = 0;
    int answers = 0;
};

Session* g_session = nullptr;

void QueueAnswer();

void ReadState(HWND main, std::string& status, std::string& percent, bool& statusEnabled,
               bool& percentEnabled, LRESULT& position) {
    status = headless::WindowText(GetDlgItem(main, kStatusLabel));
    percent = headless::WindowText(GetDlgItem(main, kPercentLabel));
    statusEnabled = IsWindowEnabled(GetDlgItem(main, kStatusLabel));
    percentEnabled = IsWindowEnabled(GetDlgItem(main, kPercentLabel));
    position = SendMessageA(GetDlgItem(main, kProgressBar), PBM_GETPOS, 0, 0);
}

// One answer to whatever modal loop is idle: the main window, the open-file dialog or a
// message box. Each answer queues the next one.
void Answer(HWND window) {
    Session& s = *g_session;
    SessionResult& r = *s.result;
    const std::string caption = headless::WindowText(window);
    if (caption == "Brannock v1.01 Patch" && GetDlgItem(window, kInstallButton)) {
        ++s.mainVisits;
        if (s.mainVisits == 1) {
            s.main = window;
            ReadState(window, r.firstStatus, r.firstPercent, r.firstStatusEnabled,
                      r.firstPercentEnabled, r.firstPosition);
            RECT banner{};
            GetClientRect(GetDlgItem(window, kBanner), &banner);
            r.bannerSize = {banner.right - banner.left, banner.bottom - banner.top};
            g_statusProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(GetDlgItem(window, kStatusLabel), GWLP_WNDPROC,
                                  reinterpret_cast<LONG_PTR>(RecordStatus)));
            for (UINT key : s.script->keysFirst)
                headless::PressKey(key);
            if (s.script->install) headless::ClickWindow(GetDlgItem(window, kInstallButton));
            QueueAnswer();
            return;
        }
        r.stillOpenAfterKeys = IsWindow(window) && IsWindowVisible(window);
        ReadState(window, r.lastStatus, r.lastPercent, r.lastStatusEnabled, r.lastPercentEnabled,
                  r.lastPosition);
        PostMessageA(window, WM_CLOSE, 0, 0);
        return;
    }
    if (caption == "Open" && GetDlgItem(window, kFileNameBox)) {
        const bool again = window == s.dialog; // back after refusing the path
        s.dialog = window;
        if (!again) ++r.openFileDialogs;
        if (s.script->clickInstallAgain && !again)
            PostMessageA(s.main, WM_COMMAND, kInstallButton, 0);
        if (s.script->choose.empty() || again) {
            headless::PressKey(VK_ESCAPE);
        } else {
            SetDlgItemTextA(window, kFileNameBox, s.script->choose.c_str());
            headless::PressKey(VK_RETURN);
        }
        QueueAnswer();
        return;
    }
    r.boxes.push_back({caption, headless::WindowText(GetDlgItem(window, kBoxText))});
    headless::PressKey(VK_RETURN);
    QueueAnswer();
}

// A run that keeps opening dialogs gets no more answers: its modal loop then waits out the
// idle limit and the test ends there instead of going round for ever.
void QueueAnswer() {
    if (++g_session->answers <= 40) headless::OnNextModal(Answer);
}

} // namespace

SessionResult RunMainWindow(const SessionScript& script) {
    SessionResult result;
    Session session{&script, &result};
    g_session = &session;
    g_result = &result;
    QueueAnswer();
    DialogBoxParamA(GetModuleHandleA(nullptr), resources::kMainWindowDialog, nullptr,
                    installer::MainDialogProc, 0);
    headless::ClearModalHandlers();
    // The modal loop leaves the quit request that ended it for the loop outside; no such
    // loop follows here, and the next test's dialogs must not meet it.
    MSG quit;
    while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    g_session = nullptr;
    g_result = nullptr;
    return result;
}

namespace {
std::vector<MessageBoxSeen>* g_boxes = nullptr;
void AnswerBox(HWND box) {
    g_boxes->push_back(
        {headless::WindowText(box), headless::WindowText(GetDlgItem(box, kBoxText))});
    headless::PressKey(VK_RETURN);
    headless::OnNextModal(AnswerBox);
}
} // namespace

std::vector<MessageBoxSeen> AnswerBoxesDuring(void (*call)(void*), void* context) {
    std::vector<MessageBoxSeen> boxes;
    g_boxes = &boxes;
    headless::OnNextModal(AnswerBox);
    call(context);
    headless::ClearModalHandlers();
    g_boxes = nullptr;
    return boxes;
}
