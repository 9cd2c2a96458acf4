// Modal dialogs: the owner while one runs, the first focus, the dialog manager's keys, and
// templates from the program's resources.
#include "platform/resources.h"
#include "wm_test_support.h"

#include <gtest/gtest.h>

namespace headless = platform::headless;
using namespace wm_test;

namespace {

const char* kKeys = R"(DIALOG 0 0 200 80
STYLE 0x90C80840
CAPTION "Keys"
FONT 8 "MS Sans Serif"
CONTROL "A" 10 "BUTTON" 0x50010000 10 10 50 14
CONTROL "label" -1 "STATIC" 0x50020000 70 10 50 8
CONTROL "off" 12 "BUTTON" 0x58010000 10 30 50 14
CONTROL "B" 11 "BUTTON" 0x50010000 10 50 50 14
)";

struct Seen {
    std::vector<int> commands;
    int closes = 0;
    BOOL initResult = TRUE;
};
Seen g_seen;

INT_PTR CALLBACK RecordingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return g_seen.initResult;
    case WM_COMMAND:
        g_seen.commands.push_back(LOWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        ++g_seen.closes;
        return FALSE; // the default turns it into IDCANCEL
    default:
        return FALSE;
    }
}

// Whether `font` is a live font: a context takes it.
bool Selectable(HFONT font) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    if (previous) SelectObject(dc, previous);
    DeleteDC(dc);
    return previous != nullptr;
}

INT_PTR RunKeys() {
    return platform::wm::RunModalDialog(ParseOrDie(kKeys), nullptr, nullptr, RecordingDialogProc,
                                        0);
}

TEST(WmDialog, OwnerIsDisabledWhileTheDialogRunsAndTakesNoClicks) {
    HWND owner = MakeTopLevel({0, 0, 1024, 768}, "owner");
    headless::Pump();
    Log().clear();
    bool enabledInside = true;
    HWND active = nullptr, activeAfterClick = nullptr, dialogWindow = nullptr;
    Script({[&](HWND dialog) {
                enabledInside = IsWindowEnabled(owner);
                active = GetActiveWindow();
                dialogWindow = dialog;
                SetForegroundWindow(owner); // as the desktop may bring it forward
                headless::Click(5, 5);      // on the owner, outside the dialog
            },
            [&](HWND dialog) {
                activeAfterClick = GetActiveWindow();
                EndDialog(dialog, 5);
            }});
    g_seen = Seen{};
    INT_PTR result =
        platform::wm::RunModalDialog(ParseOrDie(kKeys), nullptr, owner, RecordingDialogProc, 0);
    EXPECT_EQ(result, 5);
    EXPECT_FALSE(enabledInside);
    EXPECT_NE(active, owner);
    EXPECT_EQ(activeAfterClick, dialogWindow); // the click brought the dialog forward
    EXPECT_EQ(Count(owner, WM_LBUTTONDOWN), 0u);
    EXPECT_EQ(Count(owner, WM_ENABLE), 2u); // off, then on again
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    DestroyWindow(owner);
}

// A loop outside any modal one (here the test's pump) hands the keys typed in a dialog to the
// dialog manager: Tab moves the focus of a modeless dialog.
TEST(WmDialog, KeysPumpedToAModelessDialogGoThroughTheDialogManager) {
    HWND dialog = CreateWindowExA(0, "#32770", "Modeless", WS_POPUP | WS_VISIBLE, 0, 0, 200, 80,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    auto button = [&](int id, int y) {
        return CreateWindowExA(0, "BUTTON", "B", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, y, 50, 14,
                               dialog, reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
    };
    HWND first = button(10, 10);
    HWND second = button(11, 30);
    SetFocus(first);
    headless::PressKey(VK_TAB);
    headless::Pump();
    EXPECT_EQ(GetFocus(), second);
    DestroyWindow(dialog);
}

TEST(WmDialog, InitDialogResultDecidesTheFirstFocus) {
    for (BOOL init : {TRUE, FALSE}) {
        g_seen = Seen{};
        g_seen.initResult = init;
        HWND focus = reinterpret_cast<HWND>(1), first = nullptr;
        headless::OnNextModal([&](HWND dialog) {
            focus = GetFocus();
            first = GetDlgItem(dialog, 10);
            EndDialog(dialog, 0);
        });
        RunKeys();
        EXPECT_EQ(focus, init ? first : nullptr) << "WM_INITDIALOG gave " << init;
    }
}

TEST(WmDialog, TabShiftTabSpaceEnterEscAndAltF4) {
    g_seen = Seen{};
    std::vector<int> focusIds;
    auto note = [&](HWND) { focusIds.push_back(GetDlgCtrlID(GetFocus())); };
    Script({
        [&](HWND dialog) {
            note(dialog);
            headless::PressKey(VK_TAB); // skips the static and the disabled button
        },
        [&](HWND dialog) {
            note(dialog);
            headless::PressKey(VK_TAB); // wraps round
        },
        [&](HWND dialog) {
            note(dialog);
            headless::PressKey(VK_TAB, headless::Shift);
        },
        [&](HWND dialog) {
            note(dialog);
            headless::PressKey(VK_SPACE); // clicks B
        },
        [&](HWND dialog) {
            headless::PressKey(VK_RETURN); // the focused push button takes Enter
        },
        [&](HWND dialog) {
            SetFocus(nullptr);
            headless::PressKey(VK_RETURN); // IDOK
            headless::PressKey(VK_ESCAPE); // IDCANCEL
            headless::PressKey(VK_F4, headless::Alt);
        },
        [&](HWND dialog) { EndDialog(dialog, 9); },
    });
    EXPECT_EQ(RunKeys(), 9);
    EXPECT_EQ(focusIds, (std::vector<int>{10, 11, 10, 11}));
    EXPECT_EQ(g_seen.commands, (std::vector<int>{11, 11, IDOK, IDCANCEL, IDCANCEL}));
    EXPECT_EQ(g_seen.closes, 1);
}

TEST(WmDialog, DialogBoxParamLoadsTheTemplateResource) {
    static const std::string text = kKeys;
    static const platform::EmbeddedResource table[] = {
        {"#5", "WM_TEST_KEYS", reinterpret_cast<const unsigned char*>(text.data()), text.size()},
        {"#5", "WM_TEST_BROKEN", reinterpret_cast<const unsigned char*>("DIALOG 1 2"), 10},
    };
    platform::RegisterProgramResources(table, 2);
    g_seen = Seen{};
    std::string caption;
    HFONT controlFont = nullptr, dialogFont = nullptr;
    bool fontLive = false;
    headless::OnNextModal([&](HWND dialog) {
        caption = headless::WindowText(dialog);
        dialogFont = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
        controlFont =
            reinterpret_cast<HFONT>(SendMessageA(GetDlgItem(dialog, 11), WM_GETFONT, 0, 0));
        fontLive = Selectable(dialogFont);
        EndDialog(dialog, 3);
    });
    EXPECT_EQ(DialogBoxParamA(nullptr, "wm_test_keys", nullptr, RecordingDialogProc, 0), 3);
    EXPECT_EQ(caption, "Keys");
    EXPECT_NE(dialogFont, nullptr);
    EXPECT_EQ(controlFont, dialogFont); // DS_SETFONT: the template's font for every control
    // The template's font lives while the dialog runs and goes with it.
    EXPECT_TRUE(fontLive);
    EXPECT_FALSE(Selectable(dialogFont));
    // A missing or broken template fails without showing anything.
    EXPECT_EQ(DialogBoxParamA(nullptr, "NO_SUCH", nullptr, RecordingDialogProc, 0), -1);
    EXPECT_EQ(DialogBoxParamA(nullptr, "WM_TEST_BROKEN", nullptr, RecordingDialogProc, 0), -1);
    EXPECT_EQ(headless::PendingModalHandlers(), 0u);
}

} // namespace
