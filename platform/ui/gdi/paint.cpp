// Filling, frames, lines, single pixels, the focus mark and BitBlt.
#include "gdi/raster.h"

#include <cstdlib>
#include <vector>

namespace platform::gdi {

// Carries out drawing calls by writing pixels into the surface behind a device context. The entry
// points take GdiLock, find the context and any pen or brush by handle, and hold the lock until
// they return, because the pointers they get lead into the shared table. Logical coordinates gain
// the context's origin before pixels are touched, and the result is cut to its clip. MoveToEx and
// LineTo pass a line's start on through the context's position, which stays logical.
const BrushData* ResolveBrush(HBRUSH brush) {
    return FindData<BrushData>(ClassBackgroundBrush(brush), Kind::Brush);
}

namespace {

void FillWithBrush(DcData& dc, const RECT& logical, const BrushData& brush) {
    if (brush.hollow) return;
    FillSurface(dc, ToSurface(dc, logical), ToPixel(brush.color));
}

// Whether pixel number `step` along a line is drawn with the pen's pattern.
bool PenPatternOn(int style, int64_t step) {
    // Dashes repeat every 24 steps: 0 to 17 are drawn and 18 to 23 left blank. The count starts at
    // 0 for each line, so each side of a Rectangle begins its pattern anew.
    switch (style) {
    case PS_DOT:
        return step % 2 == 0;
    case PS_DASH:
        return step % 24 < 18;
    default:
        return true;
    }
}

// Draws the line from (x0, y0) up to, but not including, (x1, y1): the platform's rule, so
// that joined lines do not draw their corners twice.
void DrawLine(DcData& dc, const PenData& pen, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    if (pen.style == PS_NULL) return;
    uint32_t pixel = ToPixel(pen.color);
    // dy is kept negative so that one error term serves both axes; the 64-bit type holds
    // differences that would overflow an int.
    int64_t dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
    int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int64_t error = dx + dy;
    // Lines far outside any surface are not walked pixel by pixel.
    if (std::max(dx, -dy) > 1 << 20) return;
    // The pen is a square around the line's pixel, and an even width puts the extra pixel right
    // and below: width 3 covers px - 1 to px + 1, width 4 covers px - 1 to px + 2.
    int thick = pen.width, before = (thick - 1) / 2;
    for (int64_t step = 0; x0 != x1 || y0 != y1; ++step) {
        if (PenPatternOn(pen.style, step)) {
            int64_t px = x0 + dc.origin.x, py = y0 + dc.origin.y;
            for (int i = 0; i < thick; ++i)
                for (int j = 0; j < thick; ++j)
                    PutPixel(dc, dc.clip, px - before + i, py - before + j, pixel);
        }
        // Both tests must use the error from before this step. From (0, 0) to (4, 2) it starts at
        // 2, and the pixels are (0, 0), (1, 1), (2, 1) and (3, 2).
        int64_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

bool Contains(const RECT& r, int64_t x, int64_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

} // namespace
} // namespace platform::gdi

using namespace platform::gdi;

int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    return Guarded<int>(0, [&]() -> int {
        auto lock = GdiLock();
        DcData* context = FindDc(dc);
        const BrushData* fill = ResolveBrush(brush);
        if (!context || !rect || !fill) return 0;
        FillWithBrush(*context, *rect, *fill);
        return 1;
    });
}

int WINAPI FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    return Guarded<int>(0, [&]() -> int {
        auto lock = GdiLock();
        DcData* context = FindDc(dc);
        const BrushData* fill = ResolveBrush(brush);
        if (!context || !rect || !fill) return 0;
        // An empty rectangle must stop here, or the one-pixel strips below would still paint. It
        // also means that left + 1 and right - 1 cannot overflow, nor can the vertical pair.
        if (rect->right <= rect->left || rect->bottom <= rect->top) return 1;
        const RECT& r = *rect;
        FillWithBrush(*context, {r.left, r.top, r.right, r.top + 1}, *fill);
        FillWithBrush(*context, {r.left, r.bottom - 1, r.right, r.bottom}, *fill);
        FillWithBrush(*context, {r.left, r.top, r.left + 1, r.bottom}, *fill);
        FillWithBrush(*context, {r.right - 1, r.top, r.right, r.bottom}, *fill);
        return 1;
    });
}

BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto lock = GdiLock();
        DcData* context = FindDc(dc);
        if (!context) return FALSE;
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
        // Keep one pixel of room at each end so that the edges below cannot overflow.
        left = std::clamp(left, INT32_MIN + 2, INT32_MAX - 2);
        right = std::clamp(right, INT32_MIN + 2, INT32_MAX - 2);
        top = std::clamp(top, INT32_MIN + 2, INT32_MAX - 2);
        bottom = std::clamp(bottom, INT32_MIN + 2, INT32_MAX - 2);
        const auto* pen = FindData<PenData>(context->pen, Kind::Pen);
        const auto* brush = FindData<BrushData>(context->brush, Kind::Brush);
        // For corners (0, 0) and (10, 10) the outline runs along 0 and 9 and the fill covers 1 to
        // 8; without a pen the fill covers 0 to 8.
        bool outlined = pen && pen->style != PS_NULL;
        if (brush) {
            // Without a pen the filled area is one pixel smaller, as the platform does.
            RECT inside = outlined ? RECT{left + 1, top + 1, right - 1, bottom - 1}
                                   : RECT{left, top, right - 1, bottom - 1};
            FillWithBrush(*context, inside, *brush);
        }
        if (outlined) {
            // The sides run head to tail, each leaving out its last pixel for the next to draw.
            // They come after the fill because a thick pen also covers pixels inside it.
            DrawLine(*context, *pen, left, top, right - 1, top);
            DrawLine(*context, *pen, right - 1, top, right - 1, bottom - 1);
            DrawLine(*context, *pen, right - 1, bottom - 1, left, bottom - 1);
            DrawLine(*context, *pen, left, bottom - 1, left, top);
        }
        return TRUE;
    });
}

BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto lock = GdiLock();
        DcData* context = FindDc(dc);
        if (!context) return FALSE;
        if (previous) *previous = context->position;
        context->position = {x, y};
        return TRUE;
    });
}

BOOL WINAPI LineTo(HDC dc, int x, int y) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto lock = GdiLock();
        DcData* context = FindDc(dc);
        if (!context) return FALSE;
        if (const auto* pen = FindData<PenData>(context->pen, Kind::Pen))
            DrawLine(*context, *pen, context->position.x, context->position.y, x, y);
        // The position moves even when no pen is found. DrawLine left this end pixel out, so a
        // following LineTo draws it as its first.
        context->position = {x, y};
        return TRUE;
    });
}

COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color) {
    return Guarded<COLORREF>(CLR_INVALID, [&]() -> COLORREF {
        auto lock = GdiLock();
        DcData* context = FindDc(dc);
        if (!context) return CLR_INVALID;
        int64_t sx = int64_t{x} + context->origin.x, sy = int64_t{y} + context->origin.y;
        if (!Contains(context->clip, sx, sy)) return CLR_INVALID;
        PutPixel(*context, context->clip, sx, sy, ToPixel(color));
        return color & 0xFFFFFF;
    });
}

COLORREF WINAPI GetPixel(HDC dc, int x, int y) {
    return Guarded<COLORREF>(CLR_INVALID, [&]() -> COLORREF {
        auto lock = GdiLock();
        DcData* context = FindDc(dc);
        if (!context) return CLR_INVALID;
        int64_t sx = int64_t{x} + context->origin.x, sy = int64_t{y} + context->origin.y;
        if (!Contains(context->clip, sx, sy)) return CLR_INVALID;
        const Surface& s = *context->surface;
        return ToColor(s.pixels[static_cast<size_t>(sy) * s.width + static_cast<size_t>(sx)]);
    });
}

BOOL WINAPI DrawFocusRect(HDC dc, const RECT* rect) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto lock = GdiLock();
        DcData* context = FindDc(dc);
        if (!context || !rect) return FALSE;
        RECT r = ToSurface(*context, *rect);
        if (IsEmpty(r)) return TRUE;
        Surface& s = *context->surface;
        // XOR makes a second call with the same rectangle, origin and clip restore the picture.
        // Only pixels with an even x + y change, counted in surface coordinates, which gives the
        // dotted look.
        auto invert = [&](int64_t x, int64_t y) {
            if (!Contains(context->clip, x, y) || ((x + y) & 1)) return;
            uint32_t& p = s.pixels[static_cast<size_t>(y) * s.width + static_cast<size_t>(x)];
            p ^= 0xFFFFFF;
        };
        // Only the part of the outline inside the clip is walked.
        const RECT& c = context->clip;
        int64_t bottom = int64_t{r.bottom} - 1, right = int64_t{r.right} - 1;
        for (int64_t x = std::max(r.left, c.left); x < std::min(r.right, c.right); ++x) {
            invert(x, r.top);
            // In a rectangle one row high the top and bottom are the same pixels, and inverting
            // them twice would erase the mark.
            if (bottom > r.top) invert(x, bottom);
        }
        // The sides skip the top and bottom rows, whose corners are already inverted.
        for (int64_t y = std::max<int64_t>(int64_t{r.top} + 1, c.top);
             y < std::min<int64_t>(bottom, c.bottom); ++y) {
            invert(r.left, y);
            if (right > r.left) invert(right, y);
        }
        return TRUE;
    });
}

BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX,
                   int sourceY, DWORD rop) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto lock = GdiLock();
        DcData* to = FindDc(dest);
        if (!to) return FALSE;
        if (width <= 0 || height <= 0) return TRUE;
        RECT target =
            ToSurface(*to, {x, y, ClampLong(int64_t{x} + width), ClampLong(int64_t{y} + height)});
        // These codes and PATCOPY are settled before the source is looked up, so they work with a
        // null source.
        if (rop == BLACKNESS || rop == WHITENESS) {
            FillSurface(*to, target, rop == BLACKNESS ? 0 : 0xFFFFFF);
            return TRUE;
        }
        if (rop == PATCOPY) {
            if (const auto* brush = FindData<BrushData>(to->brush, Kind::Brush))
                if (!brush->hollow) FillSurface(*to, target, ToPixel(brush->color));
            return TRUE;
        }
        if (rop != SRCCOPY) return FALSE;
        DcData* from = FindDc(source);
        if (!from) return FALSE;
        // Source pixels outside the source picture leave the destination as it was.
        int64_t shiftX = int64_t{sourceX} + from->origin.x - target.left;
        // A target pixel plus the shift is its source pixel: with target.left 10, sourceX 3 and a
        // source origin of 0, shiftX is -7, and a source 16 wide can supply target columns 7 to
        // 22.
        int64_t shiftY = int64_t{sourceY} + from->origin.y - target.top;
        const Surface& src = *from->surface;
        // The bounds below rely on width and height, so the pixel array must really be that large.
        if (src.pixels.size() < static_cast<size_t>(src.width) * static_cast<size_t>(src.height))
            return FALSE;
        RECT sourceBounds{ClampLong(-shiftX), ClampLong(-shiftY), ClampLong(src.width - shiftX),
                          ClampLong(src.height - shiftY)};
        RECT r = Intersect(Intersect(target, to->clip), sourceBounds);
        if (IsEmpty(r)) return TRUE;
        Surface& dst = *to->surface;
        size_t rowLength = static_cast<size_t>(r.right - r.left);
        std::vector<uint32_t> row(rowLength);
        // When the source lies above the target in the same picture, rows are copied bottom up.
        // Moving rows 0 to 2 down by one gives shiftY -1; going downwards, row 1 would be
        // overwritten before it was read for row 2.
        bool downwards = !(&src == &dst && shiftY < 0);
        for (LONG i = 0; i < r.bottom - r.top; ++i) {
            LONG dy = downwards ? r.top + i : r.bottom - 1 - i;
            size_t from0 =
                static_cast<size_t>(dy + shiftY) * src.width + static_cast<size_t>(r.left + shiftX);
            // Copying through a row buffer keeps overlapping copies within one picture right.
            std::copy_n(src.pixels.begin() + from0, rowLength, row.begin());
            std::copy_n(row.begin(), rowLength,
                        dst.pixels.begin() + static_cast<size_t>(dy) * dst.width + r.left);
        }
        return TRUE;
    });
}
