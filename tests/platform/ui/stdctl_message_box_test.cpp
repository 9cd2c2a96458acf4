/*
 * Opens message boxes and answers them from inside. The call that shows a box does not return
 * until the box is closed, so a handler is queued with headless::OnNextModal beforehand; it runs
 * while the box is up, records what it sees in captured locals and ends the box with a key or a
 * button message. The checks on those locals follow once the call has returned, when the box can
 * no longer be measured.
 */
#include "stdctl/clipboard.h"
#include "stdctl/message_box.h"
#include "stdctl_test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace stdctl_test;
namespace headless = platform::headless;
using platform::stdctl::kMessageBoxIconId;
using platform::stdctl::kMessageBoxTextId;

namespace {

TEST(StdctlMessageBox, EnterSpaceAndEscapeAnswerOk) {
    Host host;
    for (UINT key : {VK_RETURN, VK_SPACE, VK_ESCAPE}) {
        std::string caption, text;
        // Starts as true, so that only a handler that ran and found the owner disabled can turn it
        // false.
        bool ownerEnabled = true;
        headless::OnNextModal([&](HWND box) {
            caption = headless::WindowText(box);
            text = headless::WindowText(GetDlgItem(box, kMessageBoxTextId));
            ownerEnabled = IsWindowEnabled(host.window());
            headless::PressKey(key);
        });
        int result = MessageBoxA(host.window(), "DLL not found : velkor.dll", "Error", MB_OK);
        // OK is the only button, so Escape gives IDOK too, not IDCANCEL.
        EXPECT_EQ(result, IDOK) << "key " << key;
        EXPECT_EQ(caption, "Error");
        EXPECT_EQ(text, "DLL not found : velkor.dll");
        EXPECT_FALSE(ownerEnabled) << "the owner is disabled while the box is up";
        EXPECT_TRUE(IsWindowEnabled(host.window())) << "and enabled again after";
    }
    // Nothing left over means that each of the three boxes opened and used up its handler.
    EXPECT_EQ(headless::PendingModalHandlers(), 0u);
}

TEST(StdctlMessageBox, IndirectBoxCentresOnItsOwnerAndWrapsLines) {
    Host host;
    RECT ownerRect{}, boxRect{}, textRect{};
    TEXTMETRICA metrics{};
    bool hasIcon = false;
    headless::OnNextModal([&](HWND box) {
        GetWindowRect(host.window(), &ownerRect);
        GetWindowRect(box, &boxRect);
        HWND text = GetDlgItem(box, kMessageBoxTextId);
        GetWindowRect(text, &textRect);
        HDC dc = GetDC(text);
        // Measures with the font the control itself uses, not the device context's default. The
        // old font goes back in before the context is released.
        HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(text, WM_GETFONT, 0, 0)));
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(text, dc);
        hasIcon = GetDlgItem(box, kMessageBoxIconId) != nullptr;
        SendMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    });
    MSGBOXPARAMSA params{};
    params.cbSize = sizeof(params);
    params.hwndOwner = host.window();
    params.lpszText = "Error occured during patching. Errorcode=2\r\nFile not patched: "
                      "Brannock_Scripts.pbo";
    params.lpszCaption = "Error";
    params.dwStyle = MB_OK | MB_TOPMOST;
    EXPECT_EQ(MessageBoxIndirectA(&params), IDOK);
    EXPECT_FALSE(hasIcon);
    // Halving whole pixels can round either way, so the centres may lie up to 2 apart.
    EXPECT_NEAR((boxRect.left + boxRect.right) / 2, (ownerRect.left + ownerRect.right) / 2, 2);
    EXPECT_NEAR((boxRect.top + boxRect.bottom) / 2, (ownerRect.top + ownerRect.bottom) / 2, 2);
    // Two lines in the box's font, and no wider than the box's wrapping width.
    ASSERT_GT(metrics.tmHeight, 0);
    // The one line break gives two lines. If the long file name wrapped as well, a third line
    // would bring the height to 3 * tmHeight and fail the next check.
    EXPECT_GE(textRect.bottom - textRect.top, 2 * metrics.tmHeight - 2);
    EXPECT_LT(textRect.bottom - textRect.top, 3 * metrics.tmHeight);
    EXPECT_LE(textRect.right - textRect.left, 400);
}

// A tab moves the rest of the line to the next stop, eight average characters apart, in
// the box's size as on its face.
TEST(StdctlMessageBox, TabsAreExpandedToTheNextStop) {
    Host host;
    LONG textWidth = 0, before = 0, after = 0, stop = 0;
    headless::OnNextModal([&](HWND box) {
        HWND text = GetDlgItem(box, kMessageBoxTextId);
        RECT rect{};
        GetClientRect(text, &rect);
        textWidth = rect.right;
        HDC dc = GetDC(text);
        HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(text, WM_GETFONT, 0, 0)));
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        SIZE size{};
        // 13 and 7 are the lengths of the pieces before and after the tab.
        GetTextExtentPoint32A(dc, "Original crc:", 13, &size);
        before = size.cx;
        GetTextExtentPoint32A(dc, "1020837", 7, &size);
        after = size.cx;
        stop = 8 * metrics.tmAveCharWidth;
        SelectObject(dc, old);
        ReleaseDC(text, dc);
        headless::PressKey(VK_RETURN);
    });
    MessageBoxA(host.window(), "Original crc:\t1020837", "Error", MB_OK);
    // Also keeps the division below from dividing by zero if the handler did not run.
    ASSERT_GT(stop, 0);
    // The whole stops already passed, plus one. With before = 70 and stop = 48 the number starts
    // at 96; a text ending exactly on the stop at 96 moves it on to 144.
    const LONG expected = (before / stop + 1) * stop + after;
    EXPECT_NEAR(textWidth, expected, 1);
}

// Ctrl+C copies the box, caption, text and button, as the platform's boxes do; the box
// stays until it is answered.
TEST(StdctlMessageBox, ControlCCopiesTheBox) {
    Host host;
    std::string copied;
    platform::stdctl::SetClipboardWriter([&](const std::string& text) { copied = text; });
    bool stayed = false;
    headless::OnNextModal([&](HWND box) {
        headless::PressKey('C', headless::Control);
        // Ctrl+C has to be handled before the box is looked at, or its being visible would prove
        // nothing.
        headless::Pump();
        stayed = IsWindowVisible(box);
        headless::PressKey(VK_RETURN);
    });
    EXPECT_EQ(MessageBoxA(host.window(), "The address:\r\nhttp://example.com/", "Error", MB_OK),
              IDOK);
    // The writer holds a reference to the local string, so it must not stay registered after the
    // test.
    platform::stdctl::SetClipboardWriter(nullptr);
    EXPECT_TRUE(stayed);
    const std::string rule = "---------------------------\r\n";
    // The text keeps its own line break and gets one more at its end; three spaces follow the
    // button's label.
    EXPECT_EQ(copied, rule + "Error\r\n" + rule + "The address:\r\nhttp://example.com/\r\n" + rule +
                          "OK   \r\n" + rule);
}

TEST(StdctlMessageBox, IconsAndMissingArguments) {
    // Called directly because this test creates no Host.
    headless::Use();
    struct Case {
        UINT style;
        bool icon;
    } cases[] = {{MB_OK, false},
                 {MB_ICONERROR, true},
                 {MB_ICONINFORMATION, true},
                 {MB_USERICON, false}}; // MessageBoxA has no module to take a user icon from
    for (const Case& c : cases) {
        std::string caption = "?";
        // Starts as the opposite of the expected value, so the check fails if the handler did not
        // run.
        bool hasIcon = !c.icon;
        headless::OnNextModal([&](HWND box) {
            caption = headless::WindowText(box);
            hasIcon = GetDlgItem(box, kMessageBoxIconId) != nullptr;
            headless::PressKey(VK_RETURN);
        });
        EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, c.style), IDOK) << c.style;
        EXPECT_EQ(caption, "Error") << "the default caption";
        EXPECT_EQ(hasIcon, c.icon) << c.style;
    }
    // Without parameters the call returns 0 and shows no box, so no handler is queued for it.
    EXPECT_EQ(MessageBoxIndirectA(nullptr), 0);
}

} // namespace
