// Mouse input: capture and its loss, hit testing through transparent windows.
#include "wm/state.h"
#include "wm_test_support.h"

#include <gtest/gtest.h>

namespace headless = platform::headless;
using namespace wm_test;

namespace {

struct Scene {
    HWND top, a, b;
    Scene() {
        top = MakeTopLevel({100, 100, 400, 300});
        a = MakeChild(top, {10, 10, 110, 60}, 1);
        b = MakeChild(top, {150, 10, 250, 60}, 2);
        headless::Pump();
        Log().clear();
    }
    ~Scene() {
        Answers().clear();
        ReleaseCapture();
        DestroyWindow(top);
    }
};

TEST(WmInput, CaptureTakesTheMouseAndItsLossIsAnnounced) {
    Scene s;
    EXPECT_EQ(SetCapture(s.a), nullptr);
    EXPECT_EQ(GetCapture(), s.a);
    // Outside every window, the move still goes to the capture, in its client coordinates.
    headless::MoveMouse(600, 500);
    headless::Pump();
    ASSERT_EQ(Count(s.a, WM_MOUSEMOVE), 1u);
    EXPECT_EQ(Log().back().lParam, MAKELPARAM(600 - 110, 500 - 110));

    EXPECT_EQ(SetCapture(s.b), s.a);
    ASSERT_EQ(Count(s.a, WM_CAPTURECHANGED), 1u);
    EXPECT_EQ(Log().back().lParam, reinterpret_cast<LPARAM>(s.b));
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    ASSERT_EQ(Count(s.b, WM_CAPTURECHANGED), 1u);
    EXPECT_EQ(Log().back().lParam, 0);
    // Nothing holds it now: no further message.
    ReleaseCapture();
    EXPECT_EQ(Count(s.b, WM_CAPTURECHANGED), 1u);

    // Capture taken on the press gets the release, wherever it happens.
    Answers()[s.a] = [](HWND w, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_LBUTTONDOWN) SetCapture(w);
        if (m == WM_LBUTTONUP) ReleaseCapture();
        return false;
    };
    headless::MoveMouse(130, 130);
    headless::MouseDown();
    headless::MoveMouse(360, 130); // over b
    headless::MouseUp();
    headless::Pump();
    EXPECT_EQ(Count(s.a, WM_LBUTTONUP), 1u);
    EXPECT_EQ(Count(s.b, WM_LBUTTONUP), 0u);
    EXPECT_EQ(GetCapture(), nullptr);
    // Destroying the window that holds the capture releases it.
    SetCapture(s.b);
    DestroyWindow(s.b);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST(WmInput, TheWindowUnderTheMouseSetsItsCursorAsSoonAsTheCaptureGoes) {
    Scene s;
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR other = LoadCursorA(nullptr, IDC_IBEAM);
    ASSERT_NE(arrow, other);
    int asked = 0;
    Answers()[s.top] = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT* result) {
        if (m != WM_SETCURSOR) return false;
        ++asked;
        SetCursor(arrow);
        *result = TRUE;
        return true;
    };
    // a holds the capture with its own cursor, and lets go once the mouse leaves it.
    Answers()[s.a] = [&](HWND w, UINT m, WPARAM, LPARAM lParam, LRESULT*) {
        if (m == WM_MOUSEMOVE && short(LOWORD(lParam)) > 100) ReleaseCapture();
        return false;
    };
    SetCapture(s.a);
    SetCursor(other);
    headless::MoveMouse(300, 200); // over top, outside a
    headless::Pump();
    EXPECT_EQ(GetCapture(), nullptr);
    // No further move: the window under the mouse was asked at once.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(platform::wm::GetState().cursor, arrow);
}

TEST(WmInput, TransparentWindowPassesTheClickToTheWindowBeneath) {
    Scene s;
    // c lies over the right half of a and reaches beyond it; it lets the mouse through.
    HWND c = MakeChild(s.top, {60, 20, 140, 50}, 3);
    Answers()[c] = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* result) {
        if (m != WM_NCHITTEST) return false;
        *result = HTTRANSPARENT;
        return true;
    };
    headless::Pump();
    Log().clear();
    headless::Click(100 + 80, 100 + 30);  // c over a: a gets it
    headless::Click(100 + 130, 100 + 30); // c over the parent only: the parent gets it
    headless::Pump();
    EXPECT_EQ(Count(c, WM_LBUTTONDOWN), 0u);
    ASSERT_EQ(Count(s.a, WM_LBUTTONDOWN), 1u);
    ASSERT_EQ(Count(s.top, WM_LBUTTONDOWN), 1u);
    EXPECT_EQ(Log().back().window, s.top);
    EXPECT_EQ(Log().back().message, UINT(WM_LBUTTONUP));
    EXPECT_EQ(Log().back().lParam, MAKELPARAM(130, 30));
    // A window that does not pass it on keeps it.
    Answers().erase(c);
    headless::Click(100 + 80, 100 + 30);
    headless::Pump();
    EXPECT_EQ(Count(c, WM_LBUTTONDOWN), 1u);
    EXPECT_EQ(Count(s.a, WM_LBUTTONDOWN), 1u);
}

TEST(WmInput, DisabledChildGivesTheClickToItsParent) {
    Scene s;
    EnableWindow(s.a, FALSE);
    headless::Click(100 + 20, 100 + 20);
    headless::Pump();
    EXPECT_EQ(Count(s.a, WM_LBUTTONDOWN), 0u);
    EXPECT_EQ(Count(s.top, WM_LBUTTONDOWN), 1u);
}

TEST(WmInput, WheelGoesToTheWindowUnderTheMouseAndUpToItsParent) {
    Scene s;
    headless::MoveMouse(100 + 20, 100 + 20); // over a
    headless::Wheel(-2);
    headless::Pump();
    ASSERT_EQ(Count(s.a, WM_MOUSEWHEEL), 1u);
    ASSERT_EQ(Count(s.top, WM_MOUSEWHEEL), 1u); // a left it to the default
    EXPECT_EQ(short(HIWORD(Log().back().wParam)), -240);
    EXPECT_EQ(Log().back().lParam, MAKELPARAM(120, 120)); // screen coordinates
}

} // namespace
