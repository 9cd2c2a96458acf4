// Dialog templates: the text form, and the pixel sizes dialog units give.
#include "wm_test_support.h"

#include <gtest/gtest.h>

using platform::wm::DialogTemplate;
using platform::wm::ParseDialogTemplate;

namespace {

const char* kMain = R"(// the main window
DIALOG 0 0 260 155
STYLE 0x90CA0840

CAPTION "Brannock v1.01 Patch"
FONT 8 "MS Sans Serif"
CONTROL "" 0 "BUTTON" 0x50000007 6 2 248 129
CONTROL "#104" 101 "STATIC" 0x5082000E 12 12 235 86
CONTROL "Say \"hi\" \\ bye" -1 "STATIC" 0x50020000 12 118 150 8 0x200
CONTROL "Install" 106 "BUTTON" 0x50010000 130 136 124 14
)";

TEST(WmTemplate, ParsesEveryStatement) {
    DialogTemplate t;
    std::string error;
    ASSERT_TRUE(ParseDialogTemplate(kMain, &t, &error)) << error;
    EXPECT_EQ(t.style, 0x90CA0840u);
    EXPECT_EQ(t.exStyle, 0u);
    EXPECT_EQ(t.width, 260);
    EXPECT_EQ(t.height, 155);
    EXPECT_EQ(t.caption, "Brannock v1.01 Patch");
    EXPECT_EQ(t.fontPoints, 8);
    EXPECT_EQ(t.fontFace, "MS Sans Serif");
    ASSERT_EQ(t.controls.size(), 4u);
    EXPECT_EQ(t.controls[1].text, "#104");
    EXPECT_EQ(t.controls[1].id, 101);
    EXPECT_EQ(t.controls[1].className, "STATIC");
    EXPECT_EQ(t.controls[1].style, 0x5082000Eu);
    EXPECT_EQ(t.controls[2].text, "Say \"hi\" \\ bye");
    EXPECT_EQ(t.controls[2].id, -1);
    EXPECT_EQ(t.controls[2].exStyle, 0x200u);
    EXPECT_EQ(t.controls[3].x, 130);
    EXPECT_EQ(t.controls[3].height, 14);
}

TEST(WmTemplate, RefusesBrokenTextsWithTheLine) {
    struct Case {
        const char* text;
        const char* error; // the start of the message
    } cases[] = {
        {"CAPTION \"x\"\n", "no DIALOG"},
        {"DIALOG 0 0 10\n", "line 1: DIALOG"},
        {"DIALOG 0 0 10 10\nSTYLE banana\n", "line 2: STYLE"},
        {"DIALOG 0 0 10 10\nCAPTION \"open\n", "line 2: a text has no closing quote"},
        {"DIALOG 0 0 10 10\nCAPTION \"a\\nb\"\n", "line 2: unknown escape"},
        {"DIALOG 0 0 10 10\nMENU 3\n", "line 2: unknown statement"},
        {"DIALOG 0 0 10 10\nCONTROL \"x\" 1 \"BUTTON\" 0 1 2 3\n", "line 2: CONTROL needs"},
        {"DIALOG 0 0 10 10\nCONTROL \"x\" 70000 \"BUTTON\" 0 1 2 3 4\n", "line 2: CONTROL id"},
        {"DIALOG 0 0 10 10\nCONTROL \"x\" 1 \"BUTTON\" 0 1 2 -3 4\n", "line 2: CONTROL size"},
        {"DIALOG 0 0 10 10\nFONT 8\n", "line 2: FONT"},
    };
    for (const Case& c : cases) {
        DialogTemplate t;
        t.caption = "untouched";
        std::string error;
        EXPECT_FALSE(ParseDialogTemplate(c.text, &t, &error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
        EXPECT_EQ(t.caption, "untouched");
    }
}

// The client area and the controls are the template's dialog units times the dialog font's
// base units: a quarter of its average character width, an eighth of its height.
TEST(WmTemplate, DialogUnitsFollowTheDialogFont) {
    DialogTemplate t = wm_test::ParseOrDie(kMain);
    t.controls.erase(t.controls.begin() + 1); // no bitmap resource here
    RECT client{}, window{}, install{};
    SIZE base{};
    platform::headless::OnNextModal([&](HWND dialog) {
        GetClientRect(dialog, &client);
        GetWindowRect(dialog, &window);
        HWND button = GetDlgItem(dialog, 106);
        GetWindowRect(button, &install);
        POINT origin{0, 0};
        ClientToScreen(dialog, &origin);
        install = RECT{install.left - origin.x, install.top - origin.y, install.right - origin.x,
                       install.bottom - origin.y};
        // Measure the font the dialog gave its controls.
        HFONT font = reinterpret_cast<HFONT>(SendMessageA(button, WM_GETFONT, 0, 0));
        HDC dc = GetDC(dialog);
        HGDIOBJ old = SelectObject(dc, font);
        SIZE letters{};
        GetTextExtentPoint32A(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52,
                              &letters);
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(dialog, dc);
        base = SIZE{(letters.cx / 26 + 1) / 2, tm.tmHeight};
        EndDialog(dialog, 0);
    });
    platform::wm::RunModalDialog(
        t, nullptr, nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    // An 8-point face at 96 dpi.
    EXPECT_GE(base.cx, 5);
    EXPECT_LE(base.cx, 8);
    EXPECT_GE(base.cy, 11);
    EXPECT_LE(base.cy, 16);
    EXPECT_EQ(client.right, MulDiv(260, base.cx, 4));
    EXPECT_EQ(client.bottom, MulDiv(155, base.cy, 8));
    EXPECT_EQ(install.left, MulDiv(130, base.cx, 4));
    EXPECT_EQ(install.top, MulDiv(136, base.cy, 8));
    EXPECT_EQ(install.right - install.left, MulDiv(124, base.cx, 4));
    EXPECT_EQ(install.bottom - install.top, MulDiv(14, base.cy, 8));
    // DS_CENTER: centred on the 1024 x 768 screen, with a caption above the client area.
    EXPECT_NEAR((window.left + window.right) / 2, 512, 1);
    EXPECT_NEAR((window.top + window.bottom) / 2, 384, 1);
    EXPECT_GT(window.bottom - window.top, client.bottom);
}

} // namespace
