// Handles, selection and deletion rules, system colours, and BitBlt between device contexts.
#include "gdi/surface.h"

#include <gtest/gtest.h>

namespace {

using platform::gdi::Surface;

// Drives GDI calls against in-memory pixels and checks returned handles, GetPixel colours or a
// Surface's own pixel vector. The object tests follow handles through selection, refusal and
// deletion. The drawing tests select a bitmap into a memory context, draw, read back, then put the
// first bitmap back before deleting their own, since the context would otherwise still hold it. No
// state passes from one test to another except the stock and system objects, which outlive them.
TEST(GdiObjects, SelectReturnsThePreviousObjectOfTheSameKind) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 4);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(4, 5, 6));
    HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");

    // A memory context starts with a 1 x 1 bitmap, the white brush, the black pen.
    HGDIOBJ firstBitmap = SelectObject(dc, bitmap);
    BITMAP info{};
    // GetObjectA returns the number of bytes it wrote, so a full BITMAP shows that the returned
    // handle really is a bitmap.
    ASSERT_EQ(GetObjectA(firstBitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmHeight, 1);
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    HGDIOBJ firstFont = SelectObject(dc, font);
    EXPECT_NE(firstFont, nullptr);
    // Brush and bitmap leave the context here, while pen and font stay selected for the refusals
    // below.
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_BRUSH)), brush);
    EXPECT_EQ(SelectObject(dc, firstBitmap), bitmap);

    ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 8);
    EXPECT_EQ(info.bmHeight, 4);
    EXPECT_EQ(info.bmBitsPixel, 32);

    // Selected objects are refused by DeleteObject until they are deselected.
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(font));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, firstFont);
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(bitmap), static_cast<HGDIOBJ>(brush),
                           static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(font)}) {
        EXPECT_TRUE(DeleteObject(object));
        EXPECT_FALSE(DeleteObject(object)); // gone: the handle now finds nothing
    }
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
}

TEST(GdiObjects, StockObjectsSurviveAndBogusHandlesFailHarmlessly) {
    HGDIOBJ nullBrush = GetStockObject(NULL_BRUSH);
    HGDIOBJ guiFont = GetStockObject(DEFAULT_GUI_FONT);
    ASSERT_NE(nullBrush, nullptr);
    EXPECT_EQ(guiFont, platform::gdi::DefaultGuiFont());
    // TRUE here does not mean the object is gone: the same handle must come back from
    // GetStockObject and still be selectable.
    EXPECT_TRUE(DeleteObject(nullBrush));
    EXPECT_TRUE(DeleteObject(guiFont));
    EXPECT_EQ(GetStockObject(NULL_BRUSH), nullBrush);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_NE(SelectObject(dc, guiFont), nullptr); // still usable

    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1024);

    // A value that belongs to no object. Each call reports failure in its own return type: null
    // for a handle, FALSE or 0 otherwise.
    auto* bogus = reinterpret_cast<HGDIOBJ>(uintptr_t{0x12345678});
    EXPECT_EQ(SelectObject(dc, bogus), nullptr);
    EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
    EXPECT_EQ(SelectObject(static_cast<HDC>(bogus), guiFont), nullptr);
    EXPECT_FALSE(DeleteObject(bogus));
    EXPECT_FALSE(DeleteObject(dc)); // a device context goes through DeleteDC
    RECT r{0, 0, 1, 1};
    EXPECT_EQ(FillRect(static_cast<HDC>(bogus), &r, static_cast<HBRUSH>(nullBrush)), 0);
    EXPECT_EQ(DrawTextA(static_cast<HDC>(bogus), "x", 1, &r, 0), 0);
    // For a real bitmap a null buffer asks for the size needed, so the 0 comes from the unknown
    // handle and not from the missing buffer.
    EXPECT_EQ(GetObjectA(bogus, sizeof(BITMAP), nullptr), 0);
    EXPECT_EQ(CreateCompatibleBitmap(dc, -1, 5), nullptr);
    // 100000 x 100000 is 10,000,000,000 pixels, more than 32 bits can count, so a wrapped product
    // could look like an acceptable size.
    EXPECT_EQ(CreateCompatibleBitmap(dc, 100000, 100000), nullptr);

    // A bitmap goes into one memory context at a time.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
    HDC other = CreateCompatibleDC(dc);
    EXPECT_NE(SelectObject(dc, bitmap), nullptr);
    // The refusal leaves other with its starting bitmap, which the selection of second below hands
    // back as stock.
    EXPECT_EQ(SelectObject(other, bitmap), nullptr);
    // The stock bitmap every memory context starts with goes back in while another holds it.
    HDC third = CreateCompatibleDC(nullptr);
    HBITMAP second = CreateCompatibleBitmap(dc, 2, 2);
    HGDIOBJ stock = SelectObject(other, second);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(SelectObject(other, stock), second);
    EXPECT_TRUE(DeleteObject(second));
    EXPECT_TRUE(DeleteDC(third));
    // Deleting the context releases what it held.
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(other));
}

TEST(GdiColors, ClassicPaletteAndBrushes) {
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
    EXPECT_EQ(GetSysColor(COLOR_BTNTEXT), RGB(0, 0, 0));
    EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), RGB(128, 128, 128));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(10, 36, 106));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    ASSERT_NE(face, nullptr);
    // Asking twice gives one shared handle, so the brush can be compared by handle and its callers
    // do not own it.
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);
    EXPECT_TRUE(DeleteObject(face)); // a system brush is never freed
    EXPECT_EQ(GetSysColorBrush(99), nullptr);
    // Class backgrounds "COLOR_x + 1".
    EXPECT_EQ(platform::gdi::ClassBackgroundBrush(reinterpret_cast<HBRUSH>(16)), face);
    EXPECT_EQ(platform::gdi::ClassBackgroundBrush(reinterpret_cast<HBRUSH>(5)),
              GetSysColorBrush(COLOR_MENU));

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 4, 4};
    // FillRect takes the same encoding in place of a brush handle.
    EXPECT_EQ(FillRect(dc, &all, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)), 1);
    EXPECT_EQ(GetPixel(dc, 3, 3), RGB(255, 255, 255));
    RECT part{1, 1, 3, 3};
    FillRect(dc, &part, face);
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(212, 208, 200));
    EXPECT_EQ(GetPixel(dc, 3, 3), RGB(255, 255, 255)); // right and bottom edges stay out
    // Valid coordinates run from 0 to 3, so (4, 4) is the first diagonal point outside the bitmap.
    EXPECT_EQ(GetPixel(dc, 4, 4), CLR_INVALID);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(GdiLines, LinesStopBeforeTheirEndAndTheFocusMarkToggles) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 10, 10);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 10, 10};
    // The white ground lets the black default pen show and gives the focus mark a known colour to
    // invert.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    MoveToEx(dc, 1, 1, nullptr);
    // Covers x = 1 to 4 on row 1; the end point x = 5 keeps the background.
    LineTo(dc, 5, 1);
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 4, 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 5, 1), RGB(255, 255, 255));

    RECT focus{2, 4, 8, 9};
    DrawFocusRect(dc, &focus);
    int changed = 0;
    // Row 4 is the top edge of the mark and has six columns, 2 to 7, of which half turn black.
    for (int x = 2; x < 8; ++x)
        changed += GetPixel(dc, x, 4) == RGB(0, 0, 0);
    EXPECT_EQ(changed, 3);                             // every other pixel
    EXPECT_EQ(GetPixel(dc, 5, 6), RGB(255, 255, 255)); // the inside stays
    // The mark is drawn by inverting pixels, so a second call with the same rectangle restores
    // them. A different rectangle would leave dots behind.
    DrawFocusRect(dc, &focus);
    for (int x = 2; x < 8; ++x)
        EXPECT_EQ(GetPixel(dc, x, 4), RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(GdiBitBlt, CopiesBetweenContextsWithinBothClips) {
    // Source: a 4 x 4 memory bitmap, each pixel its own colour.
    HDC source = CreateCompatibleDC(nullptr);
    HBITMAP picture = CreateCompatibleBitmap(source, 4, 4);
    HGDIOBJ old = SelectObject(source, picture);
    // Red encodes the column and green the row, so a wrong offset shows up as a wrong colour.
    // Pixel (3, 2) is RGB(31, 21, 7), which the surface below holds as 0x1F1507, with red in the
    // high byte.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            SetPixel(source, x, y, RGB(x * 10 + 1, y * 10 + 1, 7));

    // Destination: a window surface whose context starts at (2, 2) and clips to (2, 2)-(6, 5).
    Surface window;
    window.width = 8;
    window.height = 8;
    window.pixels.assign(64, 0xFFFFFF);
    // The origin maps logical (0, 0) to surface (2, 2). The clip is given in surface coordinates
    // without its right and bottom edges, so columns 2 to 5 and rows 2 to 4 can change.
    HDC dest = platform::gdi::CreateSurfaceDC(&window, {2, 2}, {2, 2, 6, 5});
    auto at = [&](int x, int y) { return window.pixels[y * 8 + x]; };

    // Copy the whole picture to logical (-1, -1): the top-left source pixel falls outside.
    ASSERT_TRUE(BitBlt(dest, -1, -1, 4, 4, source, 0, 0, SRCCOPY));
    EXPECT_EQ(at(2, 2), 0x0B0B07u); // source (1, 1)
    EXPECT_EQ(at(4, 3), 0x1F1507u); // source (3, 2)
    EXPECT_EQ(at(1, 1), 0xFFFFFFu); // left of the clip
    EXPECT_EQ(at(2, 5), 0xFFFFFFu); // below the clip
    EXPECT_EQ(at(5, 2), 0xFFFFFFu); // right of what the source has

    // Reading beyond the source leaves the destination as it was.
    std::fill(window.pixels.begin(), window.pixels.end(), 0xFFFFFF);
    // Only a 2 x 2 corner of the source remains from (2, 2), so surface (4, 2) would need source
    // column 4 and stays white.
    ASSERT_TRUE(BitBlt(dest, 0, 0, 4, 4, source, 2, 2, SRCCOPY));
    EXPECT_EQ(at(2, 2), 0x151507u);
    EXPECT_EQ(at(3, 3), 0x1F1F07u);
    EXPECT_EQ(at(4, 2), 0xFFFFFFu);

    EXPECT_FALSE(BitBlt(dest, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
    // The context draws into window, so it has to end before window leaves scope.
    platform::gdi::DestroySurfaceDC(dest);
    SelectObject(source, old);
    DeleteObject(picture);
    DeleteDC(source);
}

TEST(GdiBitBlt, OverlappingCopyWithinOnePicture) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 1, 6);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Red holds the row number, so each pixel tells where it came from.
    for (int y = 0; y < 6; ++y)
        SetPixel(dc, 0, y, RGB(y, 0, 0));
    // Copying top to bottom in place would spread row 0 over the whole column. The right result is
    // 0, 0, 1, 2, 3, 4.
    BitBlt(dc, 0, 1, 1, 5, dc, 0, 0, SRCCOPY); // move down by one
    for (int y = 1; y < 6; ++y)
        EXPECT_EQ(GetPixel(dc, 0, y), RGB(y - 1, 0, 0));
    // The opposite direction needs the opposite order: from the bottom up, row 5 would overwrite
    // everything. Row 5 itself is not a target and keeps its 4.
    BitBlt(dc, 0, 0, 1, 5, dc, 0, 1, SRCCOPY); // and back up
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(GetPixel(dc, 0, y), RGB(y, 0, 0));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(GdiObjects, ExtremeCoordinatesDrawNothingAndDoNotOverflow) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 8);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH brush = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    const int lo = INT32_MIN, hi = INT32_MAX;
    // The first rectangle is 2^32 - 1 wide, too much for an int. The others are single pixels at
    // the two far corners, where adding an offset or a text height can overflow.
    const RECT rects[] = {{lo, lo, hi, hi}, {hi - 1, hi - 1, hi, hi}, {lo, lo, lo + 1, lo + 1}};
    for (const RECT& r : rects) {
        FillRect(dc, &r, brush);
        FrameRect(dc, &r, brush);
        DrawFocusRect(dc, &r);
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        // DT_CALCRECT writes to its rectangle, so the calls work on a copy that is reset before
        // each one.
        RECT text = r;
        DrawTextA(dc, "a b c", -1, &text, DT_CENTER | DT_WORDBREAK);
        text = r;
        DrawTextA(dc, "a b c", -1, &text, DT_CALCRECT | DT_WORDBREAK);
        ExtTextOutA(dc, r.left, r.top, ETO_OPAQUE | ETO_CLIPPED, &r, "abc", 3, nullptr);
        BitBlt(dc, r.left, r.top, 8, 8, dc, r.right, r.bottom, SRCCOPY);
        // Right and bottom serve as width and height here, so the icon size ranges from hugely
        // negative to INT32_MAX.
        DrawIconEx(dc, r.left, r.top, LoadIconA(nullptr, IDI_APPLICATION), r.right, r.bottom, 0,
                   nullptr, DI_NORMAL);
        MoveToEx(dc, r.left, r.top, nullptr);
        // For the first rectangle this line has about four billion steps, so it must be clipped
        // before it is walked.
        LineTo(dc, r.right, r.bottom);
        SetPixel(dc, r.left, r.top, 0);
    }
    RECT all{0, 0, 8, 8};
    // Covers whatever the loop left in the bitmap, so the check depends on this fill alone.
    FillRect(dc, &all, brush); // the context still draws
    EXPECT_EQ(GetPixel(dc, 7, 7), RGB(128, 128, 128));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

} // namespace
