// Painting: WM_PAINT made when the queue is empty, erasing with the class brush, children
// drawn over their parent, device contexts clipped to their window; the modal loop's guard.
#include "wm_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>

namespace headless = platform::headless;
using namespace wm_test;

namespace {

constexpr uint32_t kRed = 0xFF0000;

uint32_t ToPixel(COLORREF c) {
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

struct PaintScene {
    HWND top, child;
    int childPaints = 0;
    PaintScene() {
        top = MakeTopLevel({0, 0, 200, 100});
        child = MakeChild(top, {20, 20, 70, 60}, 1);
        // The child fills itself red and lets nothing erase it first.
        Answers()[child] = [this](HWND w, UINT m, WPARAM, LPARAM, LRESULT* result) {
            if (m == WM_ERASEBKGND) {
                *result = 1;
                return true;
            }
            if (m != WM_PAINT) return false;
            ++childPaints;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(w, &ps);
            RECT all{-100, -100, 1000, 1000}; // the clip keeps it inside the child
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            FillRect(dc, &all, red);
            DeleteObject(red);
            EndPaint(w, &ps);
            *result = 0;
            return true;
        };
        headless::Pump();
    }
    ~PaintScene() {
        Answers().clear();
        DestroyWindow(top);
    }
};

TEST(WmPaint, ParentErasesWithItsClassBrushAndChildrenStayOnTop) {
    PaintScene s;
    headless::Pixels p;
    ASSERT_TRUE(headless::ReadWindowPixels(s.top, &p));
    ASSERT_EQ(p.width, 200);
    ASSERT_EQ(p.height, 100);
    uint32_t face = ToPixel(GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(p.At(5, 5), face);
    EXPECT_EQ(p.At(20, 20), kRed);
    EXPECT_EQ(p.At(69, 59), kRed);
    EXPECT_EQ(p.At(70, 60), face); // the child's clip held
    // Repainting the parent over the child repaints the child after it.
    int before = s.childPaints;
    InvalidateRect(s.top, nullptr, TRUE);
    headless::Pump();
    ASSERT_TRUE(headless::ReadWindowPixels(s.top, &p));
    EXPECT_EQ(p.At(40, 40), kRed);
    EXPECT_GT(s.childPaints, before);
    // A child's own picture.
    ASSERT_TRUE(headless::ReadWindowPixels(s.child, &p));
    EXPECT_EQ(p.width, 50);
    EXPECT_EQ(p.At(0, 0), kRed);
}

TEST(WmPaint, PaintComesAfterPostedMessagesAndOnlyWhileInvalid) {
    PaintScene s;
    PostMessageA(s.top, WM_USER, 0, 0);
    InvalidateRect(s.child, nullptr, FALSE);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_PAINT));
    EXPECT_EQ(msg.hwnd, s.child);
    DispatchMessageA(&msg);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// On a display with frames, invalidations between frames cost no paint, posted messages are
// not held back, and the loop that waits paints once the frame is due.
TEST(WmPaint, PaintsAtMostOnceAFrameAndNeverBeforeWaitingMessages) {
    PaintScene s;
    headless::SetFrameInterval(200);
    InvalidateRect(s.child, nullptr, FALSE);
    headless::Pump(); // the first frame is due at once, and its paint starts the interval
    const int painted = s.childPaints;
    ASSERT_EQ(painted, 1 + 1);
    MSG msg;
    for (int i = 0; i < 100; ++i) {
        InvalidateRect(s.child, nullptr, FALSE);
        PostMessageA(s.top, WM_USER, WPARAM(i), 0);
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, UINT(WM_USER));
        EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    }
    EXPECT_EQ(s.childPaints, painted);
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(msg.message, UINT(WM_PAINT));
    EXPECT_EQ(msg.hwnd, s.child);
    DispatchMessageA(&msg);
    EXPECT_EQ(s.childPaints, painted + 1);
    EXPECT_GE(waited, std::chrono::milliseconds(100));
    headless::SetFrameInterval(0);
}

TEST(WmPaint, WindowDcIsClippedToItsWindow) {
    PaintScene s;
    HDC dc = GetDC(s.child);
    ASSERT_NE(dc, nullptr);
    RECT all{-100, -100, 1000, 1000};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &all, blue);
    DeleteObject(blue);
    EXPECT_EQ(ReleaseDC(s.child, dc), 1);
    EXPECT_EQ(ReleaseDC(s.child, dc), 0); // released once
    headless::Pixels p;
    ASSERT_TRUE(headless::ReadWindowPixels(s.top, &p));
    EXPECT_EQ(p.At(30, 30), 0x0000FFu);
    EXPECT_EQ(p.At(10, 10), ToPixel(GetSysColor(COLOR_BTNFACE)));
}

TEST(WmPaint, SavesAWindowAsPng) {
    PaintScene s;
    std::string path =
        std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/wm_paint_test.png";
    ASSERT_TRUE(headless::SaveWindowPng(s.top, path.c_str()));
    std::ifstream in(path, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::remove(path.c_str());
    EXPECT_FALSE(headless::SaveWindowPng(reinterpret_cast<HWND>(uintptr_t(0xBAD0)), path.c_str()));
}

// A modal loop nobody answers ends the test run with a message rather than hanging it.
TEST(WmPaintDeathTest, UnansweredModalDialogAbortsWithAMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            headless::SetModalIdleLimit(200);
            headless::ClearModalHandlers();
            platform::wm::RunModalDialog(
                ParseOrDie("DIALOG 0 0 50 20\nCAPTION \"Nobody\"\n"), nullptr, nullptr,
                [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
        },
        "modal dialog \"Nobody\" waited");
}

} // namespace
