// The credits dialog built from its template: colours, change log, link target, the keys
// that must not close it, and closing it while the ticker sends.
#include "credits_dialog.h"
#include "hyperlink.h"
#include "scroller.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace controls_test;

namespace {

constexpr int kOk = 4001;
constexpr int kLink = 4002;
constexpr int kScroller = 4003;
constexpr UINT kCheck = WM_USER + 77;
constexpr UINT kAfterKeys = WM_USER + 78;

// What the probe saw while the dialog was open.
struct Seen {
    bool initialised = false;
    LONG offsetAtOpen = -1;
    LRESULT textColor = 0;
    LRESULT backColor = 0;
    std::string scrollerText;
    LPCSTR linkTarget = nullptr;
    std::string linkText;
    bool topIsBlack = false;
    bool openAfterKeys = false;
    int runs = 0;
};

Seen g_seen;
bool g_closeAtOnce = false;

ScrollerState* StateOf(HWND dialog) {
    return reinterpret_cast<ScrollerState*>(
        GetWindowLongPtrA(GetDlgItem(dialog, kScroller), GWL_USERDATA));
}

// Wraps the dialog procedure: looks at the dialog once it is up, then presses OK.
INT_PTR CALLBACK Probe(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const INT_PTR result = CreditsDialogProc(dialog, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG: {
        ++g_seen.runs;
        g_seen.initialised = true;
        HWND scroller = GetDlgItem(dialog, kScroller);
        if (g_closeAtOnce) {
            // The ticker now sends flat out; close while it does.
            SendMessageA(scroller, SCM_SETINTERVAL, 0, 0);
            PostMessageA(dialog, WM_COMMAND, kOk, 0);
            break;
        }
        g_seen.offsetAtOpen = __atomic_load_n(&StateOf(dialog)->offset, __ATOMIC_SEQ_CST);
        g_seen.textColor = SendMessageA(scroller, SCM_GETTEXTCOLOR, 0, 0);
        g_seen.backColor = SendMessageA(scroller, SCM_GETBKCOLOR, 0, 0);
        g_seen.scrollerText = StateOf(dialog)->text ? StateOf(dialog)->text : "";
        HWND link = GetDlgItem(dialog, kLink);
        g_seen.linkTarget = static_cast<LPCSTR>(GetPropA(link, "LINKCURSOR"));
        char text[256] = {};
        GetWindowTextA(link, text, sizeof text);
        g_seen.linkText = text;
        PostMessageA(dialog, kCheck, 0, 0);
        break;
    }
    case kCheck: {
        HWND scroller = GetDlgItem(dialog, kScroller);
        Repaint(scroller);
        RECT client{};
        GetClientRect(scroller, &client);
        // Right after opening the lead-in band fills the control; the title line may
        // have just come in at the bottom edge.
        g_seen.topIsBlack = true;
        for (int y = 0; y < client.bottom * 3 / 4; y += 2)
            for (int x = 0; x < client.right; x += 2)
                g_seen.topIsBlack = g_seen.topIsBlack && PixelAt(scroller, x, y) == RGB(0, 0, 0);
        // The commands of Enter and Esc leave the dialog open.
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        PostMessageA(dialog, kAfterKeys, 0, 0);
        break;
    }
    case kAfterKeys:
        g_seen.openAfterKeys = IsWindow(dialog) != FALSE;
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(kOk, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, kOk)));
        break;
    default:
        break;
    }
    return result;
}

class CreditsDialogTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        RegisterScrollerClass();
        RegisterHyperlinkClass();
    }
    void SetUp() override {
        g_seen = Seen{};
        g_closeAtOnce = false;
    }
    INT_PTR Open() {
        return DialogBoxParamA(GetModuleHandleA(nullptr), "INFO_WINDOW", nullptr, Probe, 0);
    }
};

TEST_F(CreditsDialogTest, ShowsTheChangeLogGreenOnBlackWithTheLinkAndClosesOnlyWithOk) {
    EXPECT_EQ(Open(), 0);
    ASSERT_TRUE(g_seen.initialised);
    EXPECT_EQ(g_seen.textColor, static_cast<LRESULT>(RGB(0, 255, 0)));
    EXPECT_EQ(g_seen.backColor, static_cast<LRESULT>(RGB(0, 0, 0)));
    const std::string changeLog = SourceFile("resources/changelog.txt");
    EXPECT_EQ(g_seen.scrollerText, changeLog);
    EXPECT_EQ(g_seen.linkTarget, kCreditsWebAddress);
    EXPECT_EQ(g_seen.linkText, kCreditsWebAddress);
    EXPECT_LE(g_seen.offsetAtOpen, 1);
    EXPECT_TRUE(g_seen.topIsBlack);
    EXPECT_TRUE(g_seen.openAfterKeys);
}

TEST_F(CreditsDialogTest, ReopeningStartsTheScrollAgain) {
    EXPECT_EQ(Open(), 0);
    EXPECT_EQ(Open(), 0);
    EXPECT_EQ(g_seen.runs, 2);
    EXPECT_LE(g_seen.offsetAtOpen, 1);
}

TEST_F(CreditsDialogTest, ClosesWhileTheTickerSendsManyTimesInARow) {
    g_closeAtOnce = true;
    for (int round = 0; round < 50; ++round)
        ASSERT_EQ(Open(), 0);
    EXPECT_EQ(g_seen.runs, 50);
}

TEST(ChangeLog, Has427BytesOfCrLfLinesStartingWithTheTitle) {
    const std::string text = SourceFile("resources/changelog.txt");
    EXPECT_EQ(text.size(), 427u);
    EXPECT_EQ(text.rfind("Brannock v1.01 Patch\r\n\r\n\r\nChange Log\r\n\r\n*fixed: ", 0), 0u);
    EXPECT_NE(text.find("\r\n\r\n\r\nCredits\r\n\r\n"), std::string::npos);
    EXPECT_EQ(text.find('\0'), std::string::npos);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
        if (text[i] == '\r') EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n');
    }
}

} // namespace
