// The hyperlink control: the hover look with the capture, repaints, centring, and opening
// the target through the opener (replaced here by a script that records its arguments).
#include "controls/hyperlink.h"
#include "resources/resource_ids.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

using namespace controls;
using namespace controls_test;

namespace {

constexpr char kTarget[] = "http://www.example.com/brannock/";

int g_ownPaints = 0; // WM_PAINT with lParam -1: the control's own immediate repaints

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT && lParam == -1) ++g_ownPaints;
    return CallWindowProcA(HyperlinkWndProc, window, message, wParam, lParam);
}

// The drawn text of a link window: how much of it is blue, how much grey to black
// (smoothed edges included), where it lies, and its longest run in one row.
struct Ink {
    int blue = 0;
    int dark = 0;
    int left = -1;
    int right = -1;
    int widestRow = 0; // an underline makes a long run
};

Ink InkOf(HWND window) {
    const Picture picture = Read(window);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    Ink ink;
    for (int y = 0; y < picture.height(); ++y) {
        int run = 0;
        for (int x = 0; x < picture.width(); ++x) {
            const COLORREF pixel = picture.At(x, y);
            if (pixel == face) {
                run = 0;
                continue;
            }
            const int r = GetRValue(pixel), g = GetGValue(pixel), b = GetBValue(pixel);
            // Smoothed edges blend the text colour into the face: a light blue blend is
            // neither, a grey one well below the face is dark.
            if (b > r + 40 && b > g + 40)
                ++ink.blue;
            else if (std::abs(r - g) < 24 && std::abs(g - b) < 24 && r < GetRValue(face) - 60)
                ++ink.dark;
            if (ink.left < 0 || x < ink.left) ink.left = x;
            if (x > ink.right) ink.right = x;
            if (++run > ink.widestRow) ink.widestRow = run;
        }
    }
    return ink;
}

class HyperlinkTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { RegisterHyperlinkClass(); }

    void SetUp() override {
        InjectMouseMove(POINT{600, 500}); // well away from the host
        host = CreateHost(300, 80);
        ASSERT_NE(host, nullptr);
        link = Create(kTarget, 40, 20, 200, 16);
        ASSERT_NE(link, nullptr);
        SetWindowLongPtrA(link, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProc));
        PumpFor(10);
    }
    void TearDown() override {
        if (host) DestroyWindow(host);
    }

    HWND Create(const char* text, int x, int y, int width, int height) {
        return CreateWindowExA(0, HYPERLINK_CLASS_NAME, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP, x,
                               y, width, height, host,
                               reinterpret_cast<HMENU>(resources::info_window::kLink),
                               GetModuleHandleA(nullptr), nullptr);
    }

    POINT Inside(HWND window, int dx = 10, int dy = 5) {
        RECT r{};
        GetWindowRect(window, &r);
        return POINT{r.left + dx, r.top + dy};
    }

    HWND host = nullptr;
    HWND link = nullptr;
};

TEST_F(HyperlinkTest, TurnsBlueAndUnderlinedUnderTheMouseAndBackWhenItLeaves) {
    const Ink normal = InkOf(link);
    ASSERT_GT(normal.dark, 0);
    EXPECT_EQ(normal.blue, 0);
    EXPECT_EQ(GetCapture(), nullptr);

    InjectMouseMove(Inside(link));
    PumpFor(10);
    EXPECT_EQ(GetCapture(), link);
    const Ink hover = InkOf(link);
    EXPECT_GT(hover.blue, 0);
    EXPECT_EQ(hover.dark, 0);
    // The underline runs under the whole text.
    EXPECT_GT(hover.widestRow, normal.widestRow);
    EXPECT_GE(hover.widestRow, (normal.right - normal.left) * 3 / 4);

    // Moves within the control while it holds the capture draw nothing more.
    const int paints = g_ownPaints;
    InjectMouseMove(Inside(link, 30, 6));
    InjectMouseMove(Inside(link, 60, 7));
    PumpFor(10);
    EXPECT_EQ(g_ownPaints, paints);
    EXPECT_EQ(GetCapture(), link);

    InjectMouseMove(POINT{600, 500});
    PumpFor(10);
    EXPECT_EQ(GetCapture(), nullptr);
    const Ink after = InkOf(link);
    EXPECT_GT(after.dark, 0);
    EXPECT_EQ(after.blue, 0);
    EXPECT_EQ(after.widestRow, normal.widestRow);
}

TEST_F(HyperlinkTest, ASystemRepaintUnderTheMouseDrawsTheNormalLookUntilTheNextChange) {
    InjectMouseMove(Inside(link));
    PumpFor(10);
    ASSERT_EQ(GetCapture(), link);
    Repaint(link); // uncovered: the system's repaint carries the normal colour
    EXPECT_GT(InkOf(link).dark, 0);
    EXPECT_EQ(InkOf(link).blue, 0);

    InjectMouseMove(POINT{600, 500});
    InjectMouseMove(Inside(link));
    PumpFor(10);
    EXPECT_GT(InkOf(link).blue, 0);
}

TEST_F(HyperlinkTest, CentresAShortTextAndCutsAWideOneOnBothSides) {
    HWND shortLink = Create("abcdefghijklmnopqrstuvwxyz0123", 10, 40, 280, 16);
    ASSERT_NE(shortLink, nullptr);
    Repaint(shortLink);
    const Ink centred = InkOf(shortLink);
    ASSERT_GT(centred.dark, 0);
    RECT client{};
    GetClientRect(shortLink, &client);
    const int leftGap = centred.left;
    const int rightGap = client.right - 1 - centred.right;
    EXPECT_GT(leftGap, 10);
    EXPECT_NEAR(leftGap, rightGap, 3);

    HWND wideLink = Create("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", 10, 60, 60, 16);
    ASSERT_NE(wideLink, nullptr);
    Repaint(wideLink);
    const Ink cut = InkOf(wideLink);
    GetClientRect(wideLink, &client);
    EXPECT_LE(cut.left, 1);
    EXPECT_GE(cut.right, client.right - 2);
}

// The opener double: records its arguments, one a line, in a file.
class LinkOpenerTest : public HyperlinkTest {
  protected:
    void SetUp() override {
        const std::string dir = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
        record = dir + "/opened.txt";
        script = dir + "/opener.sh";
        std::remove(record.c_str());
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                              << record << ".part'\nmv '" << record << ".part' '" << record
                              << "'\n";
        chmod(script.c_str(), 0755);
        setenv("BRANNOCK_OPENER", script.c_str(), 1);
        HyperlinkTest::SetUp();
    }
    void TearDown() override {
        HyperlinkTest::TearDown();
        unsetenv("BRANNOCK_OPENER");
    }

    std::string Opened(int waitMs) {
        std::string text;
        PumpUntil(
            [&] {
                std::ifstream in(record);
                if (!in) return false;
                std::ostringstream out;
                out << in.rdbuf();
                text = out.str();
                return true;
            },
            waitMs);
        return text;
    }

    void Click(UINT down, UINT up) {
        const POINT at = Inside(link);
        InjectMouseMove(at);
        InjectMouseButton(down, at);
        InjectMouseButton(up, at);
        PumpFor(10);
    }

    std::string record;
    std::string script;
};

TEST_F(LinkOpenerTest, EitherButtonReleasedOverTheLinkOpensItsTarget) {
    const UINT buttons[][2] = {{WM_LBUTTONDOWN, WM_LBUTTONUP}, {WM_RBUTTONDOWN, WM_RBUTTONUP}};
    for (const auto& button : buttons) {
        std::remove(record.c_str());
        ASSERT_TRUE(SetLinkTarget(link, kTarget));
        Click(button[0], button[1]);
        EXPECT_EQ(Opened(5000), std::string(kTarget) + "\n");
    }
}

// An opener that fails, or none at all: a box names the address and why, and the link
// stays as it was.
TEST_F(LinkOpenerTest, AnAddressThatCannotBeOpenedIsShownInABox) {
    ASSERT_TRUE(SetLinkTarget(link, kTarget));
    std::ofstream(script) << "#!/bin/sh\nexit 3\n";
    const struct {
        std::string opener;
        const char* reason;
    } cases[] = {
        {script, "The desktop has no program that opens this address."},
        {script + ".missing", "No program that opens addresses was found on this system."},
    };
    for (const auto& c : cases) {
        setenv("BRANNOCK_OPENER", c.opener.c_str(), 1);
        const std::string expected =
            std::string("The address could not be opened:\r\n") + kTarget + "\r\n\r\n" + c.reason;
        std::string caption;
        bool named = false;
        platform::headless::OnNextModal([&](HWND box) {
            caption = platform::headless::WindowText(box);
            named = platform::headless::FindChildByText(box, "STATIC", expected.c_str()) != nullptr;
            platform::headless::PressKey(VK_RETURN);
        });
        Click(WM_LBUTTONDOWN, WM_LBUTTONUP);
        EXPECT_EQ(platform::headless::PendingModalHandlers(), 0u) << c.opener;
        EXPECT_EQ(caption, "Error");
        EXPECT_TRUE(named) << c.reason;
        EXPECT_EQ(platform::headless::WindowText(link), kTarget);
    }
}

TEST_F(LinkOpenerTest, ALinkWithoutTargetOpensNothing) {
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP);
    EXPECT_EQ(Opened(500), "");
}

TEST_F(LinkOpenerTest, SpaceOpensTheFocusedLinkOnceAndEnterOpensNothing) {
    ASSERT_TRUE(SetLinkTarget(link, kTarget));
    // Each run of the opener adds a line, so a second run would show.
    std::ofstream(script) << "#!/bin/sh\necho \"$@\" >> '" << record << "'\n";
    SetFocus(link);
    PumpFor(10);
    platform::headless::KeyDown(VK_RETURN);
    platform::headless::KeyUp(VK_RETURN);
    PumpFor(10);
    EXPECT_EQ(Opened(300), "");
    // A held key repeats its key-down; the link opens as it comes up.
    platform::headless::KeyDown(VK_SPACE);
    platform::headless::KeyDown(VK_SPACE);
    PumpFor(10);
    EXPECT_EQ(Opened(300), "");
    platform::headless::KeyUp(VK_SPACE);
    EXPECT_EQ(Opened(5000), std::string(kTarget) + "\n");
    PumpFor(300);
    EXPECT_EQ(Opened(0), std::string(kTarget) + "\n");
}

TEST_F(HyperlinkTest, DrawsTheFocusRectangleWhileItHasTheKeyboard) {
    // The rectangle's dots lie left and right of the text, which has no ink there.
    const Ink text = InkOf(link);
    ASSERT_GT(text.dark, 0);
    auto besideText = [&] {
        const Picture picture = Read(link);
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        int dots = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if ((x < text.left || x > text.right) && picture.At(x, y) != face) ++dots;
        return dots;
    };
    EXPECT_EQ(besideText(), 0);
    SetFocus(link);
    PumpFor(10);
    EXPECT_GT(besideText(), 4);
    SetFocus(host);
    PumpFor(10);
    EXPECT_EQ(besideText(), 0);
}

} // namespace
