// The scrolling text control: colours, the text buffer, the three-band paint, the wrap and
// the ticker's end when its window goes.
#include "controls/scroller.h"
#include "resources/resource_ids.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace controls;
using namespace controls_test;

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 100;
// An interval long enough that the ticker makes its first step and then waits, so that the
// picture stays where a test puts it.
constexpr WPARAM kHoldInterval = 1000000;

LONG Offset(const ScrollerState* state) {
    return __atomic_load_n(&state->offset, __ATOMIC_SEQ_CST);
}

// The rows of a window's picture that hold a pixel other than the background, in runs from
// the top: each run's first row and its number of rows.
struct RowRun {
    int top;
    int rows;
};
std::vector<RowRun> TextRows(HWND window, COLORREF background) {
    const Picture picture = Read(window);
    std::vector<RowRun> runs;
    bool inRun = false;
    for (int y = 0; y < picture.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < picture.width() && !ink; ++x)
            ink = picture.At(x, y) != background;
        if (ink && inRun) ++runs.back().rows;
        if (ink && !inRun) runs.push_back({y, 1});
        inRun = ink;
    }
    return runs;
}

// The first row from the top that holds a pixel other than the background, or -1.
int FirstTextRow(HWND window, COLORREF background) {
    const std::vector<RowRun> runs = TextRows(window, background);
    return runs.empty() ? -1 : runs.front().top;
}

// What the window showed at each real tick of its ticker, read while the ticker waits in
// its send, so that the offset cannot move meanwhile. After g_ticksWanted ticks the ticker
// is made to hold.
struct TickSeen {
    LONG offset;
    int firstTextRow;
};
std::vector<TickSeen> g_ticksSeen;
size_t g_ticksWanted = 0;
WNDPROC g_scrollerProc = nullptr;

LRESULT CALLBACK WatchTicks(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallWindowProcA(g_scrollerProc, window, message, wParam, lParam);
    if (message == SCM_TICK && g_ticksSeen.size() < g_ticksWanted) {
        UpdateWindow(window);
        const auto* state =
            reinterpret_cast<const ScrollerState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        g_ticksSeen.push_back({Offset(state), FirstTextRow(window, RGB(0, 0, 0))});
        if (g_ticksSeen.size() == g_ticksWanted)
            SendMessageA(window, SCM_SETINTERVAL, kHoldInterval, 0);
    }
    return result;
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
        state = reinterpret_cast<ScrollerState*>(GetWindowLongPtrA(scroller, GWLP_USERDATA));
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

    // Puts the picture at the offset and paints it.
    void ShowAt(LONG offset) {
        InterlockedExchange(&state->offset, offset);
        Repaint(scroller);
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

TEST_F(ScrollerTest, GreenTextOnBlackComesInAtTheBottomAndRisesOneRowPerTick) {
    // A window of its own whose ticker runs flat out from its start.
    SendMessageA(scroller, SCM_SETINTERVAL, 0, 0);
    DestroyWindow(scroller);
    scroller = CreateWindowExA(0, SCROLLER_CLASS_NAME, "", WS_CHILD | WS_VISIBLE, 10, 10, kWidth,
                               kHeight, host, nullptr, nullptr, nullptr);
    ASSERT_NE(scroller, nullptr);
    g_ticksSeen.clear();
    g_ticksWanted = 0;
    g_scrollerProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(scroller, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchTicks)));
    // The ticks that come while the window is set up are not looked at; the blank lines
    // keep the text below the window until they are.
    SendMessageA(scroller, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageA(scroller, SCM_SETCOLORS, RGB(0, 255, 0), RGB(0, 0, 0));
    SetWindowTextA(scroller, "\r\n\r\nBrannock v1.01 Patch\r\n\r\nChange Log");
    // The host paints its background where the old window was before the new one paints.
    UpdateWindow(host);
    g_ticksWanted = 60;
    ASSERT_TRUE(PumpUntil([] { return g_ticksSeen.size() == g_ticksWanted; }));

    // Each tick moves the offset on by one; the text comes in at the bottom edge and rises
    // one row per tick.
    const TickSeen* firstSeen = nullptr;
    for (size_t i = 0; i < g_ticksSeen.size(); ++i) {
        const TickSeen& tick = g_ticksSeen[i];
        SCOPED_TRACE("the tick to offset " + std::to_string(tick.offset));
        if (i > 0) {
            EXPECT_EQ(tick.offset, g_ticksSeen[i - 1].offset + 1);
        }
        if (firstSeen) {
            EXPECT_EQ(tick.firstTextRow,
                      firstSeen->firstTextRow - (tick.offset - firstSeen->offset));
        } else if (tick.firstTextRow >= 0) {
            firstSeen = &tick;
            EXPECT_EQ(tick.firstTextRow, kHeight - 1);
        }
    }
    ASSERT_NE(firstSeen, nullptr);
    EXPECT_GT(firstSeen->offset, g_ticksSeen.front().offset);
    EXPECT_LT(firstSeen->offset, g_ticksSeen.back().offset - 10);

    // Nothing but green on black.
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
}

TEST_F(ScrollerTest, ShowsTheBandsInTurnAndWrapsPastTheTailBand) {
    // Three lines alike: their rows in the picture show the line height, and the text is
    // three lines high.
    SendMessageA(scroller, SCM_SETCOLORS, RGB(0, 255, 0), RGB(0, 0, 0));
    SetWindowTextA(scroller, "BRANNOCK\r\nBRANNOCK\r\nBRANNOCK");
    // Past the lead-in band the text's first line stands at the top edge.
    ShowAt(kHeight);
    const std::vector<RowRun> lines = TextRows(scroller, RGB(0, 0, 0));
    ASSERT_EQ(lines.size(), 3u);
    const int lineHeight = lines[1].top - lines[0].top;
    ASSERT_GT(lineHeight, 0);
    EXPECT_EQ(lines[2].top - lines[1].top, lineHeight);
    EXPECT_LT(lines[0].top, lineHeight);
    const int textHeight = 3 * lineHeight;
    const int lastTextRow = lines[2].top + lines[2].rows - 1;

    struct Case {
        LONG offset;
        bool showsText;
        LONG offsetAfter;
    };
    const Case cases[] = {
        {0, false, 0},                                        // the lead-in band
        {kHeight + lastTextRow, true, kHeight + lastTextRow}, // the text's last row at the top
        {kHeight + textHeight, false, kHeight + textHeight},  // the tail band alone
        {kHeight + textHeight + 1, false, 0},                 // starts again
    };
    for (const Case& c : cases) {
        ShowAt(c.offset);
        EXPECT_EQ(FirstTextRow(scroller, RGB(0, 0, 0)) >= 0, c.showsText) << "offset " << c.offset;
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
    auto* state = reinterpret_cast<ScrollerState*>(GetWindowLongPtrA(scroller, GWLP_USERDATA));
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
