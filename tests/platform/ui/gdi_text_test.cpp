// Fonts, measuring and DrawTextA/ExtTextOutA layout, drawn into in-memory surfaces.
#include "gdi/surface.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::gdi::Surface;

// A white surface with a device context over all of it, the font "MS Sans Serif" 8 pt.
struct Canvas {
    Surface surface;
    HDC dc = nullptr;
    HFONT font = nullptr;

    Canvas(int width, int height, RECT clip = {0, 0, 0, 0}) {
        surface.width = width;
        surface.height = height;
        surface.pixels.assign(static_cast<size_t>(width) * height, 0xFFFFFF);
        if (clip.right == 0) clip = {0, 0, width, height};
        dc = platform::gdi::CreateSurfaceDC(&surface, {0, 0}, clip);
        font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS,
                           CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FIXED_PITCH | FF_MODERN,
                           "MS Sans Serif");
        SelectObject(dc, font);
    }
    ~Canvas() {
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        platform::gdi::DestroySurfaceDC(dc);
        DeleteObject(font);
    }

    int Width(const std::string& text) {
        SIZE size{};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    int LineHeight() {
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        return tm.tmHeight;
    }
    bool Inked(int x, int y) const {
        return surface.pixels[static_cast<size_t>(y) * surface.width + x] != 0xFFFFFF;
    }
    // The leftmost inked column within rows [top, bottom), or -1.
    int FirstInkColumn(int top, int bottom) const {
        for (int x = 0; x < surface.width; ++x)
            for (int y = top; y < bottom; ++y)
                if (Inked(x, y)) return x;
        return -1;
    }
    int InkCount() const {
        int count = 0;
        for (uint32_t p : surface.pixels)
            count += p != 0xFFFFFF;
        return count;
    }
};

TEST(GdiFont, MsSansSerifEightPointMapsToASansFaceOfDialogSize) {
    Canvas canvas(10, 10);
    std::string family = platform::gdi::FontFamily(canvas.font);
    EXPECT_FALSE(family.empty());
    // FIXED_PITCH | FF_MODERN must not turn the named face into a monospace one.
    EXPECT_EQ(family.find("Mono"), std::string::npos) << family;
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(canvas.dc, &tm));
    EXPECT_GE(tm.tmHeight, 12);
    EXPECT_LE(tm.tmHeight, 14);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 11); // a negative height is the em height
    EXPECT_GE(tm.tmAveCharWidth, 5);
    EXPECT_LE(tm.tmAveCharWidth, 7);
    EXPECT_LT(canvas.Width("iiii"), canvas.Width("MMMM")); // proportional

    // A positive height is the cell height.
    HFONT cell = CreateFontA(20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(canvas.dc, cell);
    ASSERT_TRUE(GetTextMetricsA(canvas.dc, &tm));
    EXPECT_EQ(tm.tmHeight, 20);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    SelectObject(canvas.dc, old);
    DeleteObject(cell);
}

TEST(GdiDrawText, WrapsAtSpacesAndMeasuresWithCalcRect) {
    Canvas canvas(400, 200);
    const int h = canvas.LineHeight();
    const std::string text = "aaa bbb ccc";
    struct Case {
        int width;
        int lines;
        int right;
    } cases[] = {
        {canvas.Width(text) + 5, 1, canvas.Width(text)},
        {canvas.Width("aaa bbb"), 2, canvas.Width("aaa bbb")}, // exactly fits two words
        {canvas.Width("aaa bbb") - 1, 3, canvas.Width("aaa")},
    };
    for (const Case& c : cases) {
        RECT r{10, 20, 10 + c.width, 30};
        int height = DrawTextA(canvas.dc, text.c_str(), -1, &r,
                               DT_CENTER | DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
        EXPECT_EQ(height, c.lines * h) << c.width;
        EXPECT_EQ(r.bottom, 20 + c.lines * h) << c.width;
        EXPECT_EQ(r.left, 10);
        EXPECT_EQ(r.right, 10 + c.right) << c.width; // narrowed to the widest line
    }
    EXPECT_EQ(canvas.InkCount(), 0); // DT_CALCRECT draws nothing
}

TEST(GdiDrawText, LineBreaksAndLongWords) {
    Canvas canvas(400, 200);
    const int h = canvas.LineHeight();
    struct Case {
        const char* text;
        int width; // 0: wide enough for everything
        int lines;
    } cases[] = {
        {"one\r\ntwo\nthree", 0, 3},
        {"one\r\n\r\ntwo", 0, 3}, // an empty line keeps its height
        {"one\r\n", 0, 1},        // a final line break opens no line
        {"", 0, 0},
        {"abcdefghij", canvas.Width("abcde"), 2}, // a word wider than the line is broken
        {"abcdefghij", 1, 10},
    };
    for (const Case& c : cases) {
        RECT r{0, 0, c.width ? c.width : 400, 0};
        EXPECT_EQ(DrawTextA(canvas.dc, c.text, -1, &r, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX),
                  c.lines * h)
            << c.text << " / " << c.width;
    }
    // Without DT_WORDBREAK a long line stays whole and widens the rectangle.
    RECT r{0, 0, 5, 0};
    EXPECT_EQ(DrawTextA(canvas.dc, "aaa bbb", -1, &r, DT_CALCRECT), h);
    EXPECT_EQ(r.right, canvas.Width("aaa bbb"));
}

TEST(GdiDrawText, CentresEachLineOnItsOwn) {
    const char* lines[] = {"ab", "abcdefgh"};
    const int width = 200;
    // Each line drawn left-aligned gives the glyphs' own left bearing to compare with.
    for (const char* line : lines) {
        Canvas left(width, 20), centred(width, 20);
        RECT r{0, 0, width, 20};
        DrawTextA(left.dc, line, -1, &r, DT_LEFT | DT_NOPREFIX);
        DrawTextA(centred.dc, line, -1, &r, DT_CENTER | DT_NOPREFIX);
        int expected = (width - centred.Width(line)) / 2;
        EXPECT_EQ(centred.FirstInkColumn(0, 20) - left.FirstInkColumn(0, 20), expected) << line;
    }
    // Two lines of a wrapped text start at their own centred positions.
    Canvas both(width, 40);
    const int h = both.LineHeight();
    RECT r{0, 0, width, 40};
    EXPECT_EQ(DrawTextA(both.dc, "ab\nabcdefgh", -1, &r, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX),
              2 * h);
    EXPECT_GT(both.FirstInkColumn(0, h), both.FirstInkColumn(h, 2 * h));
}

TEST(GdiDrawText, PrefixesAndSingleLineAlignment) {
    Canvas canvas(200, 60);
    const int h = canvas.LineHeight();
    struct Case {
        const char* text;
        UINT flags;
        const char* shown;
    } cases[] = {
        {"&File", 0, "File"},
        {"a&&b", 0, "a&b"},
        {"&File", DT_NOPREFIX, "&File"},
    };
    for (const Case& c : cases) {
        RECT r{0, 0, 200, 0};
        DrawTextA(canvas.dc, c.text, -1, &r, DT_CALCRECT | DT_SINGLELINE | c.flags);
        EXPECT_EQ(r.right, canvas.Width(c.shown)) << c.text;
    }
    // "&F" underlines the F: the mnemonic adds ink below the baseline.
    Canvas plain(100, 30), marked(100, 30);
    RECT r{0, 0, 100, 30};
    DrawTextA(plain.dc, "F", -1, &r, DT_SINGLELINE);
    DrawTextA(marked.dc, "&F", -1, &r, DT_SINGLELINE);
    EXPECT_GT(marked.InkCount(), plain.InkCount());
    Canvas hidden(100, 30);
    DrawTextA(hidden.dc, "&F", -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
    EXPECT_EQ(hidden.InkCount(), plain.InkCount());

    // DT_EXPANDTABS: a tab reaches the next stop of eight average characters.
    TEXTMETRICA tm{};
    GetTextMetricsA(canvas.dc, &tm);
    RECT tab{0, 0, 200, 0};
    DrawTextA(canvas.dc, "\tb", -1, &tab, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    EXPECT_EQ(tab.right, 8 * tm.tmAveCharWidth + canvas.Width("b"));

    // Text is clipped to the rectangle unless DT_NOCLIP.
    Canvas clipped(100, 30), unclipped(100, 30);
    RECT narrow{0, 0, 4, 30};
    DrawTextA(clipped.dc, "MMMM", -1, &narrow, DT_SINGLELINE);
    DrawTextA(unclipped.dc, "MMMM", -1, &narrow, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_EQ(clipped.FirstInkColumn(0, 30) < 4, true);
    bool beyond = false;
    for (int x = 4; x < 100; ++x)
        for (int y = 0; y < 30; ++y) {
            EXPECT_FALSE(clipped.Inked(x, y));
            beyond |= unclipped.Inked(x, y);
        }
    EXPECT_TRUE(beyond);

    // DT_VCENTER and DT_BOTTOM place a single line; the result reaches its bottom.
    RECT box{0, 0, 200, 60};
    EXPECT_EQ(DrawTextA(canvas.dc, "Mid", -1, &box, DT_SINGLELINE | DT_VCENTER), (60 - h) / 2 + h);
    int top = -1;
    for (int y = 0; y < 60 && top < 0; ++y)
        for (int x = 0; x < 200; ++x)
            if (canvas.Inked(x, y)) {
                top = y;
                break;
            }
    EXPECT_GE(top, (60 - h) / 2);
    EXPECT_EQ(DrawTextA(canvas.dc, "Low", -1, &box, DT_SINGLELINE | DT_BOTTOM), 60);
}

TEST(GdiExtTextOut, TextWiderThanTheClipIsCutOnBothSides) {
    // A 40-pixel control at x 30 of a larger window: its device context clips to it.
    Canvas window(100, 20, RECT{30, 0, 70, 20});
    std::string text = "WWWWWWWWWWWWWWWWWWWW";
    int width = window.Width(text);
    ASSERT_GT(width, 40);
    HDC control = platform::gdi::CreateSurfaceDC(&window.surface, {30, 0}, {30, 0, 70, 20});
    SelectObject(control, window.font);
    SetBkMode(control, TRANSPARENT);
    int x = 40 / 2 - width / 2;
    EXPECT_LT(x, 0);
    ASSERT_TRUE(ExtTextOutA(control, x, 0, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()),
                            nullptr));
    for (int y = 0; y < 20; ++y)
        for (int px : {0, 29, 70, 99})
            EXPECT_FALSE(window.Inked(px, y)) << px << "," << y;
    bool leftInk = false, rightInk = false;
    for (int y = 0; y < 20; ++y) {
        leftInk |= window.Inked(30, y) || window.Inked(31, y) || window.Inked(32, y);
        rightInk |= window.Inked(69, y) || window.Inked(68, y) || window.Inked(67, y);
    }
    EXPECT_TRUE(leftInk);
    EXPECT_TRUE(rightInk);
    SelectObject(control, GetStockObject(SYSTEM_FONT));
    platform::gdi::DestroySurfaceDC(control);
}

TEST(GdiExtTextOut, OpaqueModesAndClippedOption) {
    Canvas canvas(60, 20);
    SetBkColor(canvas.dc, RGB(255, 0, 0));
    RECT r{5, 2, 25, 12};
    // ETO_OPAQUE fills the rectangle; ETO_CLIPPED keeps the text inside it.
    ExtTextOutA(canvas.dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &r, "MMMMMMMM", 8, nullptr);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            if (x < 5 || x >= 25 || y < 2 || y >= 12) {
                EXPECT_FALSE(canvas.Inked(x, y)) << x << "," << y;
            }
    EXPECT_EQ(GetPixel(canvas.dc, 24, 11), RGB(255, 0, 0));
    // The background mode OPAQUE fills the text's cell; TRANSPARENT leaves it.
    Canvas cells(60, 20);
    SetBkColor(cells.dc, RGB(0, 0, 255));
    ExtTextOutA(cells.dc, 10, 0, 0, nullptr, " ", 1, nullptr);
    EXPECT_EQ(GetPixel(cells.dc, 11, 3), RGB(0, 0, 255));
    SetBkMode(cells.dc, TRANSPARENT);
    ExtTextOutA(cells.dc, 40, 0, 0, nullptr, " ", 1, nullptr);
    EXPECT_EQ(GetPixel(cells.dc, 41, 3), RGB(255, 255, 255));
}

} // namespace
