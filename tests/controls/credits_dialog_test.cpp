// The credits dialog built from its template: colours, change log, link target, the keys
// that must not close it, and closing it while the ticker sends.
#include "controls/credits_dialog.h"
#include "controls/hyperlink.h"
#include "controls/scroller.h"
#include "resources/resource_ids.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace controls;
using namespace controls_test;

namespace {

using namespace resources::info_window;

ScrollerState* StateOf(HWND dialog) {
    return reinterpret_cast<ScrollerState*>(
        GetWindowLongPtrA(GetDlgItem(dialog, kScroller), GWLP_USERDATA));
}

LONG OffsetOf(HWND dialog) {
    return __atomic_load_n(&StateOf(dialog)->offset, __ATOMIC_SEQ_CST);
}

// Closes the dialog as soon as it is up, with its ticker sending flat out.
INT_PTR CALLBACK CloseAtOnce(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const INT_PTR result = CreditsDialogProc(dialog, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
        SendDlgItemMessageA(dialog, kScroller, SCM_SETINTERVAL, 0, 0);
        PostMessageA(dialog, WM_COMMAND, kOkButton, 0);
    }
    return result;
}

class CreditsDialogTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        RegisterScrollerClass();
        RegisterHyperlinkClass();
    }
    // The interval belongs to the scroller class and outlives its windows: start each test
    // with the usual 75 ms, whatever ran before.
    void SetUp() override {
        HWND host = CreateHost(50, 50);
        HWND scroller = CreateWindowExA(0, SCROLLER_CLASS_NAME, "", WS_CHILD, 0, 0, 10, 10, host,
                                        nullptr, nullptr, nullptr);
        SendMessageA(scroller, SCM_SETINTERVAL, 75, 0);
        DestroyWindow(host);
    }
    void TearDown() override { platform::headless::ClearModalHandlers(); }

    static INT_PTR Open(DLGPROC proc = CreditsDialogProc) {
        return DialogBoxParamA(GetModuleHandleA(nullptr), resources::kInfoWindowDialog, nullptr,
                               proc, 0);
    }
};

TEST_F(CreditsDialogTest, ShowsTheChangeLogGreenOnBlackWithTheLinkAndClosesOnlyWithOk) {
    using namespace platform::headless;
    bool looked = false, openAfterKeys = false;
    OnNextModal([&](HWND dialog) {
        looked = true;
        HWND scroller = GetDlgItem(dialog, kScroller);
        EXPECT_EQ(SendMessageA(scroller, SCM_GETTEXTCOLOR, 0, 0),
                  static_cast<LRESULT>(RGB(0, 255, 0)));
        EXPECT_EQ(SendMessageA(scroller, SCM_GETBKCOLOR, 0, 0), static_cast<LRESULT>(RGB(0, 0, 0)));
        ASSERT_NE(StateOf(dialog)->text, nullptr);
        EXPECT_EQ(std::string(StateOf(dialog)->text), SourceFile("resources/data/changelog.txt"));
        HWND link = GetDlgItem(dialog, kLink);
        EXPECT_EQ(static_cast<LPCSTR>(GetPropA(link, "LINKCURSOR")), kCreditsWebAddress);
        EXPECT_EQ(WindowText(link), kCreditsWebAddress);

        // Right after opening the lead-in band fills the control; the title line may just
        // have come in at the bottom edge.
        Repaint(scroller);
        const Picture picture = Read(scroller);
        ASSERT_GT(picture.height(), 0);
        EXPECT_LT(OffsetOf(dialog), picture.height() / 4);
        int coloured = 0;
        for (int y = 0; y < picture.height() * 3 / 4; ++y)
            for (int x = 0; x < picture.width(); ++x)
                coloured += picture.At(x, y) != RGB(0, 0, 0);
        EXPECT_EQ(coloured, 0);
        PressKey(VK_ESCAPE);
        PressKey(VK_RETURN);
    });
    OnNextModal([&](HWND dialog) {
        openAfterKeys = IsWindow(dialog) && FindTopLevelWindow("Change log & Credits") == dialog;
        // Tab reaches OK; Space presses it.
        PressKey(VK_TAB);
        PressKey(VK_SPACE);
    });
    EXPECT_EQ(Open(), 0);
    EXPECT_TRUE(looked);
    EXPECT_TRUE(openAfterKeys);
    EXPECT_EQ(FindTopLevelWindow("Change log & Credits"), nullptr);
}

TEST_F(CreditsDialogTest, ClosesOnAltF4) {
    platform::headless::OnNextModal(
        [](HWND) { platform::headless::PressKey(VK_F4, platform::headless::Alt); });
    EXPECT_EQ(Open(), 0);
    EXPECT_EQ(platform::headless::PendingModalHandlers(), 0u);
}

TEST_F(CreditsDialogTest, ReopeningStartsTheScrollAgain) {
    using namespace platform::headless;
    LONG before = -1, reopened = -1;
    OnNextModal([&](HWND dialog) {
        PumpUntil([&] { return OffsetOf(dialog) >= 8; }); // a few steps of the scroll
        before = OffsetOf(dialog);
        EndDialog(dialog, 0);
    });
    EXPECT_EQ(Open(), 0);
    OnNextModal([&](HWND dialog) {
        reopened = OffsetOf(dialog);
        EndDialog(dialog, 0);
    });
    EXPECT_EQ(Open(), 0);
    EXPECT_GE(before, 8);
    EXPECT_LT(reopened, 8);
}

TEST_F(CreditsDialogTest, ClosesWhileTheTickerSendsManyTimesInARow) {
    for (int round = 0; round < 50; ++round)
        ASSERT_EQ(Open(CloseAtOnce), 0);
    EXPECT_EQ(platform::headless::FindTopLevelWindow("Change log & Credits"), nullptr);
}

TEST(ChangeLog, Has427BytesOfCrLfLinesStartingWithTheTitle) {
    const std::string text = SourceFile("resources/data/changelog.txt");
    EXPECT_EQ(text.size(), 427u);
    EXPECT_EQ(text.rfind("Brannock v1.01 Patch\r\n\r\n\r\nChange Log\r\n\r\n*fixed: ", 0), 0u);
    EXPECT_NE(text.find("\r\n\r\n\r\nCredits\r\n\r\n"), std::string::npos);
    EXPECT_EQ(text.find('\0'), std::string::npos);
    // Every line ends with CR LF, and CR and LF come only as that pair.
    size_t pairs = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++pairs;
    EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '\r')), pairs);
    EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')), pairs);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

} // namespace
