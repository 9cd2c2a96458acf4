// Windows: creation and destruction messages, window data, geometry, focus.
#include "wm_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace headless = platform::headless;
using namespace wm_test;

namespace {

std::vector<std::pair<HWND, UINT>> Lifecycle(const std::vector<HWND>& of) {
    std::vector<std::pair<HWND, UINT>> out;
    for (const Received& r : Log())
        if ((r.message == WM_DESTROY || r.message == WM_NCDESTROY) &&
            std::find(of.begin(), of.end(), r.window) != of.end())
            out.emplace_back(r.window, r.message);
    return out;
}

TEST(WmWindow, CreationAndDestructionMessagesInOrder) {
    Log().clear();
    HWND top = CreateWindowExA(0, RecordingClass(), "title", WS_POPUP, 10, 20, 100, 50, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(top, nullptr);
    ASSERT_GE(Log().size(), 2u);
    EXPECT_EQ(Log()[0].message, UINT(WM_NCCREATE));
    EXPECT_EQ(Log()[1].message, UINT(WM_CREATE));
    EXPECT_EQ(headless::WindowText(top), "title"); // stored by the default WM_NCCREATE
    HWND child = MakeChild(top, {0, 0, 10, 10}, 5);
    HWND grandchild = MakeChild(child, {0, 0, 5, 5}, 6);
    Log().clear();
    EXPECT_TRUE(DestroyWindow(top));
    // WM_DESTROY from the parent down, WM_NCDESTROY from the children up.
    auto order = Lifecycle({top, child, grandchild});
    std::vector<std::pair<HWND, UINT>> expected = {
        {top, WM_DESTROY},          {child, WM_DESTROY},   {grandchild, WM_DESTROY},
        {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(grandchild));
    // A WM_CREATE that answers -1 fails the creation and leaves no window.
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        return m == WM_CREATE ? -1 : DefWindowProcA(w, m, wp, lp);
    };
    wc.lpszClassName = "WmTestRefuses";
    RegisterClassExA(&wc);
    HWND refused = CreateWindowExA(0, "WmTestRefuses", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
}

TEST(WmWindow, DataPropertiesAndSubclassing) {
    HWND top = MakeTopLevel({0, 0, 100, 100});
    HWND child = MakeChild(top, {5, 5, 20, 20}, 42);
    EXPECT_EQ(GetDlgItem(top, 42), child);
    EXPECT_EQ(GetDlgCtrlID(child), 42);
    EXPECT_EQ(GetParent(child), top);
    EXPECT_EQ(SetWindowLongPtrA(child, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtrA(child, GWLP_USERDATA), 1234);
    EXPECT_TRUE(SetPropA(child, "LinkCursor", reinterpret_cast<HANDLE>(0x99)));
    EXPECT_EQ(GetPropA(child, "LINKCURSOR"), reinterpret_cast<HANDLE>(0x99));
    EXPECT_EQ(RemovePropA(child, "linkcursor"), reinterpret_cast<HANDLE>(0x99));
    EXPECT_EQ(GetPropA(child, "LINKCURSOR"), nullptr);

    // A subclass sees messages first and passes the rest on to the old procedure.
    static WNDPROC previous = nullptr;
    static int seen = 0;
    seen = 0;
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        child, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_USER + 1) return ++seen;
            return CallWindowProcA(previous, w, m, wp, lp);
        })));
    EXPECT_EQ(SendMessageA(child, WM_USER + 1, 0, 0), 1);
    SetWindowTextA(child, "through");
    EXPECT_EQ(headless::WindowText(child), "through");
    char small[4];
    EXPECT_EQ(GetWindowTextA(child, small, sizeof small), 3);
    EXPECT_STREQ(small, "thr");
    DestroyWindow(top);
}

TEST(WmWindow, GeometryOfNestedChildren) {
    HWND top = MakeTopLevel({100, 50, 400, 250});
    HWND child = MakeChild(top, {10, 20, 110, 80}, 1);
    HWND inner = CreateWindowExA(0, RecordingClass(), "", WS_CHILD | WS_VISIBLE | WS_BORDER, 5, 5,
                                 30, 20, child, nullptr, nullptr, nullptr);
    RECT r{};
    GetWindowRect(inner, &r);
    EXPECT_EQ(r.left, 100 + 10 + 5);
    EXPECT_EQ(r.top, 50 + 20 + 5);
    EXPECT_EQ(r.right - r.left, 30);
    GetClientRect(inner, &r); // inside its one-pixel border
    EXPECT_EQ(r.right, 28);
    EXPECT_EQ(r.bottom, 18);
    POINT p{0, 0};
    ClientToScreen(inner, &p);
    EXPECT_EQ(p.x, 116);
    EXPECT_EQ(p.y, 76);
    ScreenToClient(child, &p);
    EXPECT_EQ(p.x, 6);
    EXPECT_EQ(p.y, 6);
    MoveWindow(child, 50, 60, 100, 60, TRUE);
    GetWindowRect(inner, &r);
    EXPECT_EQ(r.left, 155);
    EXPECT_EQ(r.top, 115);
    DestroyWindow(top);
}

TEST(WmWindow, FocusMovesWithKillAndSetFocusAndLeavesDisabledWindows) {
    HWND top = MakeTopLevel({0, 0, 100, 100});
    HWND a = MakeChild(top, {0, 0, 10, 10}, 1);
    HWND b = MakeChild(top, {20, 0, 30, 10}, 2);
    Log().clear();
    SetFocus(a);
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(GetFocus(), b);
    ASSERT_EQ(Count(a, WM_KILLFOCUS), 1u);
    ASSERT_EQ(Count(b, WM_SETFOCUS), 1u);
    EnableWindow(b, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_FALSE(IsWindowEnabled(b));
    EXPECT_EQ(Count(b, WM_ENABLE), 1u);
    DestroyWindow(top);
}

} // namespace
