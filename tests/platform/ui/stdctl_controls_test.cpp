/*
 * Creates static, button, progress bar, edit and list box windows on a headless desktop, drives
 * them with simulated mouse, keys and messages, and checks their answers, their pixels and the
 * notifications they send. A Host supplies the parent window, and Commands() gives the
 * notifications to compare. Simulated input and repaints need headless::Pump() before their
 * outcome is looked at, while SendMessageA has done its work on return. Text and highlight colours
 * are compared with the system colours, and positions mostly with tolerances, so that the tests do
 * not depend on one font.
 */
#include "platform/resources.h"
#include "stdctl/clipboard.h"
#include "stdctl_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace stdctl_test;
namespace headless = platform::headless;

namespace {

// Columns holding any pixel that is not the background.
struct Ink {
    // The starting values mean that no ink was found: right stays -1, left and darkest stay
    // INT_MAX. Check right before testing darkest against a lower bound, since INT_MAX passes it.
    int left = INT_MAX;
    int right = -1;
    int darkest = INT_MAX; // brightness of the darkest inked pixel
};

// Widens the column range with each pixel that differs from the button face colour, so the result
// describes the text only if the control paints its background in that colour.
Ink FindInk(HWND window) {
    headless::Pixels pixels = Read(window);
    uint32_t background = ToPixel(GetSysColor(COLOR_BTNFACE));
    Ink ink;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            uint32_t p = pixels.At(x, y);
            if (p == background) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.darkest = std::min(ink.darkest, Brightness(p));
        }
    return ink;
}

// The darkest pixel stands for the text colour, because a glyph's edge pixels may be mixed with
// the lighter background. Enabled text must hold at least one pixel darker than the system grey,
// disabled text none.
TEST(StdctlStatic, DisabledTextIsGreyAndEnabledTextIsNot) {
    Host host;
    HWND label = host.Add("STATIC", "Status: Idle", SS_LEFT, 103, {10, 10, 200, 30});
    headless::Pump();
    int grey = Brightness(ToPixel(GetSysColor(COLOR_GRAYTEXT)));
    EXPECT_LT(FindInk(label).darkest, grey);

    EnableWindow(label, FALSE);
    headless::Pump();
    Ink disabled = FindInk(label);
    // Without this check a label that drew nothing would pass the next line, its darkest still
    // being INT_MAX.
    ASSERT_GE(disabled.right, 0) << "disabled text is still drawn";
    EXPECT_GE(disabled.darkest, grey);

    // A new text repaints in the same grey.
    SendMessageA(label, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Status: Done"));
    headless::Pump();
    EXPECT_GE(FindInk(label).darkest, grey);
}

TEST(StdctlStatic, AlignmentPlacesTheText) {
    Host host;
    const int width = 200;
    struct Case {
        DWORD style;
        const char* name;
    } cases[] = {{SS_LEFT, "left"}, {SS_CENTER, "center"}, {SS_RIGHT, "right"}};
    for (const Case& c : cases) {
        HWND label = host.Add("STATIC", "0 %", c.style, -1, {0, 0, width, 20});
        headless::Pump();
        Ink ink = FindInk(label);
        ASSERT_GE(ink.right, 0) << c.name;
        int middle = (ink.left + ink.right) / 2;
        // With a width of 200, left text must start in columns 0 to 3, centred text have its
        // middle between 96 and 104, and right-aligned text end in column 196 or later.
        switch (c.style) {
        case SS_LEFT:
            EXPECT_LT(ink.left, 4) << c.name;
            break;
        case SS_CENTER:
            EXPECT_NEAR(middle, width / 2, 4) << c.name;
            break;
        case SS_RIGHT:
            EXPECT_GT(ink.right, width - 5) << c.name;
            break;
        }
        // The labels share one rectangle, so the old one goes before the next is made and drawn
        // there.
        DestroyWindow(label);
    }
}

// A 4 x 3 BMP file, 24 bits: red top-left corner, blue elsewhere.
const std::vector<unsigned char>& SmallBmp() {
    // Built once and kept for the rest of the run, because the resource table below holds a raw
    // pointer to these bytes.
    static const std::vector<unsigned char> bmp = [] {
        std::vector<unsigned char> b;
        // Appends the low bytes of v, lowest first, as the format stores its numbers: put(90, 4)
        // adds 5A 00 00 00.
        auto put = [&](uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i)
                b.push_back(static_cast<unsigned char>(v >> (8 * i)));
        };
        // Four pixels of three bytes make 12, already a multiple of four, so the rows need no
        // padding. Most other widths would need padding bytes in the pixel loop and a stride to
        // match.
        const int width = 4, height = 3, stride = 12;
        put('B' | ('M' << 8), 2);
        // File size: 54 bytes of headers and 36 of pixels, 90 together.
        put(54 + stride * height, 4);
        put(0, 4);
        // The pixels start right after the 14-byte file header and the 40-byte info header.
        put(54, 4);
        put(40, 4);
        put(width, 4);
        put(height, 4); // bottom-up rows
        put(1, 2);
        put(24, 2);
        // Compression, image size, two resolutions and two colour counts; zero is valid for all
        // six when the pixels are uncompressed.
        for (int i = 0; i < 6; ++i)
            put(0, 4);
        // The top row, y == 0, is written last. Lowest byte first turns 0xFF0000 into 00 00 FF,
        // which is red in the file's blue, green, red order.
        for (int y = height - 1; y >= 0; --y)
            for (int x = 0; x < width; ++x)
                put(x == 0 && y == 0 ? 0xFF0000 : 0x0000FF, 3);
        return b;
    }();
    return bmp;
}

TEST(StdctlStatic, BitmapFromResourceSizesTheControl) {
    // Static, so that the registered pointer stays valid after the test ends. "#2" is the number
    // of the bitmap resource type, and "#204" is the name that the control's title asks for.
    static const platform::EmbeddedResource table[] = {
        {"#2", "#204", SmallBmp().data(), SmallBmp().size()}};
    // Must come before the picture control is added, since its title refers to an entry of this
    // table.
    platform::RegisterProgramResources(table, 1);
    Host host;
    // The rectangle asks for 188 x 88, but the picture decides: 4 x 3 plus a border of one pixel
    // on each side gives 6 x 5.
    HWND picture = host.Add("STATIC", "#204", WS_BORDER | SS_BITMAP, 101, {12, 12, 200, 100});
    HWND missing = host.Add("STATIC", "#999", SS_BITMAP, 102, {12, 120, 60, 140});
    headless::Pump();
    RECT r{};
    GetWindowRect(picture, &r);
    EXPECT_EQ(r.right - r.left, 4 + 2) << "the bitmap's width and the border";
    EXPECT_EQ(r.bottom - r.top, 3 + 2);
    EXPECT_NE(SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    headless::Pixels p = Read(picture);
    ASSERT_GE(p.width, 3);
    ASSERT_GE(p.height, 3);
    // Pixel (0, 0) is the black border, so the picture's red corner lies at (1, 1) with blue to
    // its right. A picture drawn upside down, or with red and blue swapped, would show blue at (1,
    // 1).
    EXPECT_EQ(p.At(0, 0), 0x000000u);
    EXPECT_EQ(p.At(1, 1), 0xFF0000u);
    EXPECT_EQ(p.At(2, 1), 0x0000FFu);
    // Another picture given later takes the control to its size too.
    HDC screen = GetDC(host.window());
    HBITMAP other = CreateCompatibleBitmap(screen, 10, 5);
    ReleaseDC(host.window(), screen);
    SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(other));
    EXPECT_EQ(SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0),
              reinterpret_cast<LRESULT>(other));
    GetWindowRect(picture, &r);
    EXPECT_EQ(r.right - r.left, 10 + 2);
    EXPECT_EQ(r.bottom - r.top, 5 + 2);
    // The control goes first: had it deleted the bitmap along with itself, DeleteObject on the
    // next line would fail.
    DestroyWindow(picture);
    EXPECT_TRUE(DeleteObject(other)) << "a given picture stays the caller's";
    // No such resource: nothing to show, and the control keeps its size.
    EXPECT_EQ(SendMessageA(missing, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    GetWindowRect(missing, &r);
    // 60 - 12, the width asked for when the control was added.
    EXPECT_EQ(r.right - r.left, 48);
}

TEST(StdctlStatic, NotifyingStaticReportsClicks) {
    Host host;
    HWND plain = host.Add("STATIC", "plain", SS_LEFT, 7, {0, 0, 100, 20});
    HWND notifying = host.Add("STATIC", "notify", SS_LEFT | SS_NOTIFY, 8, {0, 40, 100, 60});
    headless::ClickWindow(plain);
    headless::ClickWindow(notifying);
    headless::Pump();
    // Both controls were clicked, but only the one with SS_NOTIFY may report. The count is
    // asserted before the first entry is read, so an empty list ends the test instead of being
    // indexed.
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].id, 8);
    EXPECT_EQ(Commands()[0].code, STN_CLICKED);
}

TEST(StdctlButton, ClickSpaceAndBmClickSendBnClicked) {
    Host host;
    HWND button = host.Add("BUTTON", "Install", WS_TABSTOP | BS_PUSHBUTTON, 106, {10, 10, 110, 35});
    headless::ClickWindow(button);
    headless::Pump();
    // PressKey names no window: the key goes to the one that has the focus.
    SetFocus(button);
    headless::PressKey(VK_SPACE);
    headless::Pump();
    // Sent rather than posted, so the third notification is there on return without another pump.
    SendMessageA(button, BM_CLICK, 0, 0);
    ASSERT_EQ(Commands().size(), 3u);
    for (const Command& c : Commands()) {
        EXPECT_EQ(c.id, 106);
        EXPECT_EQ(c.code, BN_CLICKED);
    }
}

TEST(StdctlButton, NoClickWhenReleasedOutsideOrDisabled) {
    Host host;
    HWND button = host.Add("BUTTON", "Install", BS_PUSHBUTTON, 106, {10, 10, 110, 35});
    RECT r{};
    GetWindowRect(button, &r);
    // Pressing inside and releasing 30 pixels beyond the corner abandons the click. The button
    // must also give up the mouse capture, or later mouse input would still go to it.
    headless::MoveMouse(r.left + 5, r.top + 5);
    headless::MouseDown();
    headless::MoveMouse(r.right + 30, r.bottom + 30);
    headless::MouseUp();
    headless::Pump();
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(GetCapture(), nullptr);

    // A disabled button must ignore BM_CLICK as well as the mouse, even though the message is sent
    // to it directly.
    EnableWindow(button, FALSE);
    headless::ClickWindow(button);
    headless::Pump();
    SendMessageA(button, BM_CLICK, 0, 0);
    EXPECT_TRUE(Commands().empty());
}

TEST(StdctlButton, PressedLookWhileTheMouseIsDown) {
    Host host;
    HWND button = host.Add("BUTTON", "OK", BS_PUSHBUTTON, 1, {10, 10, 90, 33});
    headless::Pump();
    // The raised edge is light at the top-left; pressed, it is dark.
    uint32_t raised = Read(button).At(0, 0);
    RECT r{};
    GetWindowRect(button, &r);
    // The pointer stays over the button from press to release, so the pressed look can be read in
    // between and the release still completes one click.
    headless::MoveMouse(r.left + 5, r.top + 5);
    headless::MouseDown();
    headless::Pump();
    uint32_t pressed = Read(button).At(0, 0);
    headless::MouseUp();
    headless::Pump();
    EXPECT_GT(Brightness(raised), Brightness(pressed));
    ASSERT_EQ(Commands().size(), 1u);
}

TEST(StdctlButton, GroupBoxTakesNoInput) {
    Host host;
    HWND group = host.Add("BUTTON", "", BS_GROUPBOX, 0, {0, 0, 300, 200});
    // HTTRANSPARENT passes the mouse on to the windows behind, so that controls inside the frame
    // can be clicked. DLGC_STATIC tells the dialog's keyboard handling to treat the box like a
    // label.
    EXPECT_EQ(SendMessageA(group, WM_NCHITTEST, 0, MAKELPARAM(150, 150)), HTTRANSPARENT);
    EXPECT_EQ(SendMessageA(group, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST(StdctlProgress, RangeAndPositionAnswerThePreviousValues) {
    Host host;
    HWND bar = host.Add(PROGRESS_CLASSA, "", 0, 102, {10, 10, 210, 26});
    // The answer is the range before the call, so this also checks the default of 0 to 100, packed
    // as low and high word.
    EXPECT_EQ(SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 1000)), MAKELPARAM(0, 100));
    EXPECT_EQ(SendMessageA(bar, PBM_SETPOS, 530, 0), 0);
    // Answers 530, the position set before, while 1500 itself is cut to 1000, as the next line
    // shows.
    EXPECT_EQ(SendMessageA(bar, PBM_SETPOS, 1500, 0), 530);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 1000) << "clamped to the top";
    SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(-5), 0);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 0) << "clamped to the bottom";
    PBRANGE range{};
    // TRUE asks for the low limit and FALSE for the high one; the structure, when given, receives
    // both.
    EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 0);
    EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, FALSE, 0), 1000);
    EXPECT_EQ(range.iHigh, 1000);
    // A narrower range pulls the position inside it.
    SendMessageA(bar, PBM_SETPOS, 900, 0);
    // 900 lies above the new top of 100 and is cut to it.
    SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 100);
}

TEST(StdctlProgress, DrawsBlocksUpToThePosition) {
    Host host;
    HWND bar = host.Add(PROGRESS_CLASSA, "", 0, 102, {10, 10, 210, 26});
    SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 1000));
    uint32_t highlight = ToPixel(GetSysColor(COLOR_HIGHLIGHT));
    // Looks along the middle row for the last column in the highlight colour, -1 when there is
    // none. Gaps between blocks do not end the search.
    auto filledRight = [&] {
        headless::Pixels p = Read(bar);
        int right = -1;
        for (int x = 0; x < p.width; ++x)
            if (p.At(x, p.height / 2) == highlight) right = x;
        return right;
    };
    headless::Pump();
    EXPECT_EQ(filledRight(), -1);
    SendMessageA(bar, PBM_SETPOS, 500, 0);
    headless::Pump();
    int half = filledRight();
    // Half of the bar's 200 pixels is 100; accepting 81 to 102 leaves room for the width of a
    // block and its gap.
    EXPECT_GT(half, 80);
    EXPECT_LE(half, 102);
    SendMessageA(bar, PBM_SETPOS, 1000, 0);
    headless::Pump();
    EXPECT_GT(filledRight(), 190);
}

std::string Text(HWND window) {
    return headless::WindowText(window);
}

TEST(StdctlEdit, TypingAndEditingKeys) {
    Host host;
    HWND edit = host.Add("EDIT", "", WS_BORDER | WS_TABSTOP, 0x480, {10, 10, 210, 30});
    SetFocus(edit);
    headless::TypeText("abcd");
    headless::Pump();
    EXPECT_EQ(Text(edit), "abcd");
    // The steps build on one another. From "abcd" with the caret at the end, Left puts it before d
    // and Backspace takes c; Home and Delete take a; End and Backspace take d, which leaves b.
    struct Step {
        UINT key;
        const char* after;
    } steps[] = {{VK_LEFT, "abcd"}, {VK_BACK, "abd"}, {VK_HOME, "abd"},
                 {VK_DELETE, "bd"}, {VK_END, "bd"},   {VK_BACK, "b"}};
    for (const Step& step : steps) {
        headless::PressKey(step.key);
        headless::Pump();
        EXPECT_EQ(Text(edit), step.after) << "after key " << step.key;
    }
    // UTF-8 characters go as a whole: "\xC3\xA4" is one "a" with umlaut.
    SetWindowTextA(edit, "\xC3\xA4x\xC3\xB6");
    // Right steps over both bytes of the first letter, Delete takes x, and Backspace at the end
    // takes both bytes of the last letter. Stepping by single bytes would leave a broken sequence.
    for (UINT key : {VK_HOME, VK_RIGHT, VK_DELETE, VK_END, VK_BACK})
        headless::PressKey(key);
    headless::Pump();
    EXPECT_EQ(Text(edit), "\xC3\xA4");
    // Everything selected, then typed over.
    SetWindowTextA(edit, "/old/path");
    // 0 to -1 selects the whole text, whatever its length.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    headless::TypeText("x");
    headless::Pump();
    EXPECT_EQ(Text(edit), "x");
    EXPECT_EQ(SendMessageA(edit, WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS, DLGC_WANTCHARS);
}

TEST(StdctlEdit, ControlVPastesTheClipboardsFirstLine) {
    Host host;
    HWND edit = host.Add("EDIT", "", WS_BORDER, 0x480, {10, 10, 210, 30});
    // Supplies the text to paste. It goes in at the caret, after the typed "<", and ends before
    // the line break because the edit holds a single line.
    platform::stdctl::SetClipboardReader([] { return std::string("/games/a.pbo\r\nsecond"); });
    SetFocus(edit);
    headless::TypeText("<");
    headless::PressKey('V', headless::Control);
    headless::Pump();
    // Reset before the check, so that this reader does not stay in place for later tests.
    platform::stdctl::SetClipboardReader(nullptr);
    EXPECT_EQ(Text(edit), "</games/a.pbo");
}

std::string ItemText(HWND list, int index) {
    auto length = SendMessageA(list, LB_GETTEXTLEN, index, 0);
    // LB_ERR is negative, so an index out of range must be caught before the length is used as a
    // size.
    if (length < 0) return "<none>";
    // One byte more than the text, for the terminating zero that LB_GETTEXT writes; the resize
    // below cuts it off again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

TEST(StdctlListBox, ItemsSelectionAndNotifications) {
    Host host;
    HWND list = host.Add("LISTBOX", "", WS_BORDER | LBS_NOTIFY, 0x461, {10, 10, 150, 40});
    for (const char* item : {"..", "addons", "missions", "saves", "users"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(ItemText(list, 1), "addons");
    EXPECT_EQ(SendMessageA(list, LB_GETTEXTLEN, 9, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);

    // A click on the first row selects it and says so; a double click adds LBN_DBLCLK.
    RECT r{};
    GetWindowRect(list, &r);
    headless::Click(r.left + 10, r.top + 5);
    headless::Pump();
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
    ASSERT_FALSE(Commands().empty());
    EXPECT_EQ(Commands().back().code, LBN_SELCHANGE);
    headless::DoubleClickWindow(list);
    headless::Pump();
    EXPECT_EQ(Commands().back().code, LBN_DBLCLK);

    // The box shows about two rows: moving down to the end scrolls it.
    SetFocus(list);
    // Starting from item 0, four presses reach item 4, the last of five.
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    for (int i = 0; i < 4; ++i)
        headless::PressKey(VK_DOWN);
    headless::Pump();
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 4);
    EXPECT_GT(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0);
    headless::PressKey(VK_DOWN);
    headless::Pump();
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 4) << "stays on the last item";

    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

// The focused list marks its caret item with the dotted rectangle, selected or not; a letter
// selects the next item starting with it (any case), going round; arrows without a selection
// start from the caret.
TEST(StdctlListBox, FocusMarkOnTheCaretAndTypeAhead) {
    Host host;
    HWND list = host.Add("LISTBOX", "", LBS_NOTIFY, 0x462, {10, 10, 150, 100});
    for (const char* item : {"..", "Addons", "apex", "Missions", "saves"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SetFocus(list);
    headless::Pump();
    // Nothing selected: the mark is on the first row's left edge, dotted.
    headless::Pixels p;
    ASSERT_TRUE(headless::ReadWindowPixels(list, &p));
    const uint32_t mark = GetSysColor(COLOR_BTNTEXT) & 0xFFFFFF;
    // System colours hold red in the lowest byte, these pixels in the highest of three, so red and
    // blue change places: 0x112233 becomes 0x332211.
    auto bgr = [](uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); };
    EXPECT_EQ(p.At(0, 0), bgr(mark));
    // The dots fall on every second pixel, so y = 0 and y = 2 both carry one. The list has no
    // border, which puts its first row at the very top.
    EXPECT_EQ(p.At(0, 2), bgr(mark));
    EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), 0);

    auto selected = [&] { return SendMessageA(list, LB_GETCURSEL, 0, 0); };
    // Each search starts after the current item: "a" finds Addons (1), "A" apex (2), and the next
    // "a" goes round to 1. From saves (4), "m" goes round to Missions (3), and "z" matches nothing
    // and leaves 3 selected.
    struct Step {
        const char* typed;
        LRESULT selection;
    } steps[] = {{"a", 1}, {"A", 2}, {"a", 1}, {"s", 4}, {"m", 3}, {"z", 3}};
    for (const Step& step : steps) {
        headless::TypeText(step.typed);
        headless::Pump();
        EXPECT_EQ(selected(), step.selection) << "after " << step.typed;
    }
    EXPECT_EQ(Commands().back().code, LBN_SELCHANGE);

    // On the selected row the mark is drawn in the highlight's text colour, so it shows.
    headless::Pump();
    ASSERT_TRUE(headless::ReadWindowPixels(list, &p));
    const uint32_t highlight = bgr(GetSysColor(COLOR_HIGHLIGHT) & 0xFFFFFF);
    int rowTop = -1;
    // On the row's top line, column 1 is a gap between two dots, so the first highlighted pixel in
    // that column gives the top of the selected row.
    for (int y = 0; y < p.height && rowTop < 0; ++y)
        if (p.At(1, y) == highlight) rowTop = y;
    ASSERT_GT(rowTop, 0);
    EXPECT_EQ(p.At(0, rowTop), bgr(GetSysColor(COLOR_HIGHLIGHTTEXT) & 0xFFFFFF));
    EXPECT_EQ(p.At(0, rowTop + 1), highlight);

    // Clears the selection but leaves the caret on item 3, so Down selects that item instead of
    // moving on to 4.
    SendMessageA(list, LB_SETCURSEL, WPARAM(-1), 0);
    headless::PressKey(VK_DOWN);
    headless::Pump();
    EXPECT_EQ(selected(), 3) << "the first arrow selects the caret item";
}

TEST(StdctlListBox, ScrollBarScrollsWithoutSelecting) {
    Host host;
    HWND list = host.Add("LISTBOX", "", WS_VSCROLL | LBS_NOTIFY, 0x460, {10, 10, 150, 90});
    for (int i = 0; i < 30; ++i) {
        std::string item = "item " + std::to_string(i);
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
    RECT r{};
    GetWindowRect(list, &r);
    auto top = [&] { return SendMessageA(list, LB_GETTOPINDEX, 0, 0); };
    headless::Click(r.right - 5, r.bottom - 5); // the down arrow
    headless::Pump();
    EXPECT_EQ(top(), 1);
    // 25 pixels up from the bottom is past the arrow button. How far a page goes depends on the
    // row height, so only a lower bound is checked.
    headless::Click(r.right - 5, r.bottom - 25); // the track below the thumb: a page
    headless::Pump();
    EXPECT_GT(top(), 3);
    // One line back from a top of at least 4 leaves at least 3.
    headless::Click(r.right - 5, r.top + 5); // the up arrow
    headless::Pump();
    EXPECT_GT(top(), 2);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_TRUE(Commands().empty());
    // Dragging the thumb to the bottom shows the last items.
    headless::MoveMouse(r.right - 5, r.top + 30);
    headless::MouseDown();
    // The pointer ends 200 pixels below the control: the drag must go on outside it and stop at
    // the end of the list.
    headless::MoveMouse(r.right - 5, r.bottom + 200);
    headless::MouseUp();
    headless::Pump();
    // The last possible top item depends on how many rows fit, so it is remembered and compared
    // after one more click on the down arrow.
    int bottom = static_cast<int>(top());
    EXPECT_GT(bottom, 20);
    headless::Click(r.right - 5, r.bottom - 5);
    headless::Pump();
    EXPECT_EQ(top(), bottom) << "already at the end";
}

} // namespace
