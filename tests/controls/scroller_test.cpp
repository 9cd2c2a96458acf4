// The scrolling text control: colours, the text buffer, the three-band paint, the wrap and
// the ticker's end when its window goes.
#include "controls/scroller.h"
#include "resources/resource_ids.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace controls;
using namespace controls_test;

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 100;
// An interval long enough that the ticker makes its first step and then waits: the tests
// drive the steps themselves.
constexpr WPARAM kHoldInterval = 1000000;

LONG Offset(const ScrollerState* state) {
    return __atomic_load_n(&state->offset, __ATOMIC_SEQ_CST);
}

class ScrollerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { RegisterScrollerClass(); }

    void SetUp() override {
        host = CreateHost(kWidth + 20, kHeight + 20);
        ASSERT_NE(host, nullptr);
        scroller = CreateWindowExA(
            0, SCROLLER_CLASS_NAME, "", WS_CHILD | WS_VISIBLE, 10, 10, kWidth, kHeight, host,
            reinterpret_cast<HMENU>(resources::info_window::kScroller), nullptr, nullptr);
        ASSERT_NE(scroller, nullptr);
        state = reinterpret_cast<ScrollerState*>(GetWindowLongPtrA(scroller, GWL_USERDATA));
        ASSERT_NE(state, nullptr);
        SendMessageA(scroller, SCM_SETINTERVAL, kHoldInterval, 0);
        font = CreateFontA(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                           OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, "MS Sans Serif");
        SendMessageA(scroller, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // The ticker's first step, then it holds.
        ASSERT_TRUE(PumpUntil([&] { return Offset(state) >= 1; }));
    }

    void TearDown() override {
        // The interval belongs to the class: leave the usual one for the next window.
        if (scroller) SendMessageA(scroller, SCM_SETINTERVAL, 75, 0);
        if (host) DestroyWindow(host);
        if (font) DeleteObject(font);
    }

    void ShowAt(LONG offset) {
        InterlockedExchange(&state->offset, offset);
        Repaint(scroller);
    }

    // The text height for lines wrapped at the control's width, as the paint measures it.
    int TextHeight(const char* text) {
        HDC dc = GetDC(scroller);
        HGDIOBJ old = SelectObject(dc, font);
        RECT bounds{0, 0, kWidth, kHeight};
        DrawTextA(dc, text, lstrlenA(text), &bounds,
                  DT_CENTER | DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
        SelectObject(dc, old);
        ReleaseDC(scroller, dc);
        return bounds.bottom - bounds.top;
    }

    // The first row from the top that holds a pixel other than the background, or -1.
    int FirstTextRow(COLORREF background) {
        const Picture picture = Read(scroller);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.At(x, y) != background) return y;
        return -1;
    }

    HWND host = nullptr;
    HWND scroller = nullptr;
    ScrollerState* state = nullptr;
    HFONT font = nullptr;
};

TEST_F(ScrollerTest, StartsWithTheButtonColoursAndReportsTheColoursItIsGiven) {
    EXPECT_EQ(SendMessageA(scroller, SCM_GETTEXTCOLOR, 0, 0),
              static_cast<LRESULT>(GetSysColor(COLOR_BTNTEXT)));
    EXPECT_EQ(SendMessageA(scroller, SCM_GETBKCOLOR, 0, 0),
              static_cast<LRESULT>(GetSysColor(COLOR_BTNFACE)));
    const COLORREF pairs[][2] = {{RGB(0, 255, 0), RGB(0, 0, 0)},
                                 {0x00ABCDEF, 0x00123456},
                                 {RGB(255, 255, 255), RGB(255, 255, 255)}};
    for (const auto& pair : pairs) {
        EXPECT_EQ(SendMessageA(scroller, SCM_SETCOLORS, pair[0], pair[1]), 0);
        EXPECT_EQ(SendMessageA(scroller, SCM_GETTEXTCOLOR, 0, 0), static_cast<LRESULT>(pair[0]));
        EXPECT_EQ(SendMessageA(scroller, SCM_GETBKCOLOR, 0, 0), static_cast<LRESULT>(pair[1]));
    }
}

TEST_F(ScrollerTest, PaintsGreenTextOnBlackThatRisesOnePixelPerTick) {
    SendMessageA(scroller, SCM_SETCOLORS, RGB(0, 255, 0), RGB(0, 0, 0));
    SetWindowTextA(scroller, "Brannock v1.01 Patch\r\n\r\nChange Log");
    // Half-way up: the text's first line sits in the middle of the window.
    ShowAt(kHeight / 2);
    const int top = FirstTextRow(RGB(0, 0, 0));
    ASSERT_GT(top, 0);
    bool sawGreen = false;
    const Picture picture = Read(scroller);
    ASSERT_EQ(picture.width(), kWidth);
    ASSERT_EQ(picture.height(), kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const COLORREF pixel = picture.At(x, y);
            ASSERT_EQ(GetRValue(pixel), 0) << x << "," << y;
            ASSERT_EQ(GetBValue(pixel), 0) << x << "," << y;
            sawGreen = sawGreen || GetGValue(pixel) > 200;
        }
    }
    EXPECT_TRUE(sawGreen);

    for (int step = 1; step <= 3; ++step) {
        // What the ticker does for one step.
        InterlockedIncrement(&state->offset);
        EXPECT_EQ(SendMessageA(scroller, SCM_TICK, 0, 0), 0);
        UpdateWindow(scroller);
        EXPECT_EQ(FirstTextRow(RGB(0, 0, 0)), top - step);
    }
}

TEST_F(ScrollerTest, ShowsTheBandsInTurnAndWrapsPastTheTailBand) {
    const char* text = "one\r\ntwo\r\nthree";
    SendMessageA(scroller, SCM_SETCOLORS, RGB(0, 255, 0), RGB(0, 0, 0));
    SetWindowTextA(scroller, text);
    const int textHeight = TextHeight(text);
    ASSERT_GT(textHeight, 0);

    struct Case {
        LONG offset;
        bool showsText;
        LONG offsetAfter;
    };
    const Case cases[] = {
        {0, false, 0},                                       // the lead-in band
        {kHeight, true, kHeight},                            // the text at the top edge
        {textHeight + kHeight, false, textHeight + kHeight}, // the tail band alone
        {textHeight + kHeight + 1, false, 0},                // starts again
    };
    for (const Case& c : cases) {
        ShowAt(c.offset);
        EXPECT_EQ(FirstTextRow(RGB(0, 0, 0)) >= 0, c.showsText) << "offset " << c.offset;
        EXPECT_EQ(Offset(state), c.offsetAfter) << "offset " << c.offset;
    }
}

TEST_F(ScrollerTest, CutsALongTextForDrawingWhileTheWindowTextStaysWhole) {
    std::string text;
    while (text.size() < 9000)
        text += "word" + std::to_string(text.size()) + " ";
    SetWindowTextA(scroller, text.c_str());
    ASSERT_NE(state->text, nullptr);
    EXPECT_EQ(std::string(state->text), text.substr(0, 8191));
    EXPECT_EQ(GetWindowTextLengthA(scroller), static_cast<int>(text.size()));
    std::string whole(text.size() + 1, '\0');
    GetWindowTextA(scroller, whole.data(), static_cast<int>(whole.size()));
    EXPECT_EQ(whole.c_str(), text);

    // A shorter text replaces all of the longer one.
    SetWindowTextA(scroller, "short");
    EXPECT_STREQ(state->text, "short");
    EXPECT_EQ(state->text[6], '\0');
    EXPECT_EQ(state->text[8190], '\0');
}

TEST_F(ScrollerTest, LetsAClickThroughToTheWindowBeneathAndKeepsItsFont) {
    EXPECT_EQ(SendMessageA(scroller, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
    RECT bounds{};
    GetWindowRect(scroller, &bounds);
    const POINT middle{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
    const int before = HostButtonMessages();
    InjectMouseMove(middle);
    InjectMouseButton(WM_LBUTTONDOWN, middle);
    InjectMouseButton(WM_LBUTTONUP, middle);
    PumpFor(10);
    EXPECT_EQ(HostButtonMessages(), before + 2);

    EXPECT_EQ(SendMessageA(scroller, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
    EXPECT_EQ(SendMessageA(scroller, WM_ERASEBKGND, 0, 0), 1);
}

// Destroys scroller windows while their tickers run flat out, most often while the ticker
// waits in its send; then checks that no old ticker drives the next window.
TEST(ScrollerTicker, EndsCleanlyWhenItsWindowGoesMidSend) {
    RegisterScrollerClass();
    for (int round = 0; round < 200; ++round) {
        HWND host = CreateHost(120, 60);
        ASSERT_NE(host, nullptr);
        HWND scroller = CreateWindowExA(0, SCROLLER_CLASS_NAME, "x", WS_CHILD | WS_VISIBLE, 0, 0,
                                        100, 40, host, nullptr, nullptr, nullptr);
        ASSERT_NE(scroller, nullptr);
        SendMessageA(scroller, SCM_SETINTERVAL, 0, 0);
        // Sometimes let it run a little, so it is caught mid-send, mid-pause or in between.
        if (round % 3 != 0) PumpFor(round % 3);
        DestroyWindow(host);
    }

    HWND host = CreateHost(120, 60);
    HWND scroller = CreateWindowExA(0, SCROLLER_CLASS_NAME, "x", WS_CHILD | WS_VISIBLE, 0, 0, 100,
                                    40, host, nullptr, nullptr, nullptr);
    ASSERT_NE(scroller, nullptr);
    SendMessageA(scroller, SCM_SETINTERVAL, kHoldInterval, 0);
    auto* state = reinterpret_cast<ScrollerState*>(GetWindowLongPtrA(scroller, GWL_USERDATA));
    ASSERT_TRUE(PumpUntil([&] { return Offset(state) >= 1; }));
    PumpFor(200);
    // Only the new window's ticker stepped, once, and now holds.
    EXPECT_EQ(Offset(state), 1);
    SendMessageA(scroller, SCM_SETINTERVAL, 75, 0);
    DestroyWindow(host);
    // A destroyed window's state keeps no text buffer.
    EXPECT_EQ(state->text, nullptr);
}

} // namespace
