// Windows on a desktop with a window manager: the hints the styles become, and the frame the
// window manager reports in place of the classic one.
#include "backend/icon_sizes.h"
#include "backend/window_hints.h"
#include "wm/internal.h"
#include "wm_test_support.h"

#include <gtest/gtest.h>

namespace headless = platform::headless;
using platform::backend::DesktopHints;
using platform::backend::HintsFor;
using namespace wm_test;

namespace {

TEST(WmDesktop, StylesBecomeTheButtonsAndKindTheWindowManagerReads) {
    constexpr DWORD kMessageBox =
        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    struct Case {
        const char* what;
        DWORD style;
        bool isDialog, owned;
        DesktopHints want; // decorated, closable, minimizable, maximizable, resizable, dialog
    } cases[] = {
        {"main window", 0x90CA0840, true, false, {true, true, true, false, false, false, false}},
        {"credits dialog", 0x90C80840, true, true, {true, true, false, false, false, true, false}},
        {"message box", kMessageBox, true, false, {true, true, false, false, false, true, false}},
        {"sizable window",
         WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
         false,
         false,
         {true, true, true, true, true, false, false}},
        // The boxes belong to the system menu: without it there are none.
        {"no system menu",
         WS_POPUP | WS_CAPTION | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
         false,
         false,
         {true, false, false, false, false, false, false}},
        {"popup",
         WS_POPUP | WS_BORDER,
         false,
         false,
         {false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DesktopHints got = HintsFor(c.style, 0, c.isDialog, c.owned);
        EXPECT_EQ(got.decorated, c.want.decorated);
        EXPECT_EQ(got.closable, c.want.closable);
        EXPECT_EQ(got.minimizable, c.want.minimizable);
        EXPECT_EQ(got.maximizable, c.want.maximizable);
        EXPECT_EQ(got.resizable, c.want.resizable);
        EXPECT_EQ(got.dialog, c.want.dialog);
    }
    EXPECT_TRUE(HintsFor(kMessageBox, WS_EX_TOPMOST, true, false).topmost);
}

const char* kCentred = R"(DIALOG 0 0 200 80
STYLE 0x90C80840
CAPTION "Centred"
FONT 8 "MS Sans Serif"
CONTROL "OK" 1 "BUTTON" 0x50010000 10 10 50 14
)";

POINT CentreOf(RECT r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST(WmDesktop, ACentredDialogStaysCentredInTheFrameTheWindowManagerReports) {
    RECT before{}, after{}, clientBefore{}, clientAfter{};
    Script({[&](HWND dialog) {
        GetWindowRect(dialog, &before);
        GetClientRect(dialog, &clientBefore);
        // A title bar of 30 and borders of 1, as a window manager might draw them.
        platform::wm::SetDesktopFrame(dialog, RECT{1, 30, 1, 1}, true);
        GetWindowRect(dialog, &after);
        GetClientRect(dialog, &clientAfter);
        EndDialog(dialog, 0);
    }});
    platform::wm::RunModalDialog(ParseOrDie(kCentred), nullptr, nullptr, nullptr, 0);
    // The classic frame was centred; the reported one is, and the client keeps its size.
    EXPECT_NEAR(CentreOf(before).x, 512, 1);
    EXPECT_NEAR(CentreOf(before).y, 384, 1);
    EXPECT_NEAR(CentreOf(after).x, 512, 1);
    EXPECT_NEAR(CentreOf(after).y, 384, 1);
    EXPECT_EQ(after.bottom - after.top, clientBefore.bottom + 31);
    EXPECT_EQ(after.right - after.left, clientBefore.right + 2);
    EXPECT_EQ(clientAfter.right, clientBefore.right);
    EXPECT_EQ(clientAfter.bottom, clientBefore.bottom);
}

TEST(WmDesktop, AWindowPlacedByTheProgramKeepsItsCornerInTheReportedFrame) {
    HWND top = CreateWindowExA(0, RecordingClass(), "placed", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                               40, 50, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(top, nullptr);
    RECT client{};
    GetClientRect(top, &client);
    platform::wm::SetDesktopFrame(top, RECT{2, 24, 2, 2}, true);
    RECT r{};
    GetWindowRect(top, &r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 50);
    POINT origin{0, 0};
    ClientToScreen(top, &origin);
    EXPECT_EQ(origin.x, 42);
    EXPECT_EQ(origin.y, 74);
    RECT now{};
    GetClientRect(top, &now);
    EXPECT_EQ(now.right, client.right);
    EXPECT_EQ(now.bottom, client.bottom);
    DestroyWindow(top);
}

} // namespace

namespace {

// The window icon in every size the desktop asks for: width, height and pixels for each;
// the window's own size unchanged; smaller sizes averaged without the transparent
// surroundings darkening the colour; larger ones blended.
TEST(WmDesktopIcon, EverySizeFromTheWindowsImage) {
    platform::gdi::Image image;
    image.width = image.height = 32;
    image.pixels.assign(32 * 32, 0xFF2040A0);
    for (int y = 0; y < 32; ++y)
        image.pixels[size_t(y) * 32] = 0x00000000; // a transparent left column
    for (int y = 0; y < 32; ++y)
        image.pixels[size_t(y) * 32 + 1] = 0xFFFF0000; // beside it, red
    std::vector<long> data = platform::backend::WindowIconData(image);
    size_t at = 0;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        ASSERT_LT(at + 2, data.size());
        EXPECT_EQ(data[at], size);
        EXPECT_EQ(data[at + 1], size);
        at += 2 + size_t(size) * size_t(size);
    }
    EXPECT_EQ(at, data.size());

    EXPECT_EQ(platform::backend::ResampleIcon(image, 32), image.pixels);
    std::vector<uint32_t> small = platform::backend::ResampleIcon(image, 16);
    EXPECT_EQ(small[0], 0x80FF0000u) << std::hex << small[0];
    EXPECT_EQ(small[5], 0xFF2040A0u);
    std::vector<uint32_t> large = platform::backend::ResampleIcon(image, 64);
    EXPECT_EQ(large[64 * 10 + 40], 0xFF2040A0u);
    EXPECT_EQ(large[0] >> 24, 0u);
}

} // namespace
