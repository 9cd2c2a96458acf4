// Text drawing and measuring: ExtTextOutA, TextOutA, GetTextExtentPoint32A, GetTextMetricsA.
#include "gdi/text.h"

#include "gdi/raster.h"

namespace platform::gdi {

// FindData gives null when dc.font is no live font object, and the stock system font then steps
// in. That fallback is dereferenced unchecked, so SYSTEM_FONT has to exist before any text is
// drawn or measured.
FontData& CurrentFont(DcData& dc) {
    if (auto* font = FindData<FontData>(dc.font, Kind::Font)) return *font;
    return *FindData<FontData>(StockObject(SYSTEM_FONT), Kind::Font);
}

// The loop has no increment of its own: DecodeUtf8 moves `at` past the bytes it consumed. The
// offset is therefore stored before decoding, so that it names the character's first byte. For the
// bytes 61 C3 A9 ("aé") the run holds offsets 0 and 1.
std::vector<TextChar> Shape(FontFace& font, const char* text, size_t length) {
    std::vector<TextChar> run;
    run.reserve(length);
    for (size_t at = 0; at < length;) {
        TextChar c;
        c.offset = at;
        c.code = DecodeUtf8(text, length, &at);
        c.advance = font.GlyphFor(c.code).advance;
        run.push_back(c);
    }
    return run;
}

// Sums in 64 bits and clamps once at the end, so a long run or huge caller-supplied spacing can't
// overflow int. An empty range gives 0.
int RunWidth(const std::vector<TextChar>& run, size_t begin, size_t end) {
    int64_t width = 0;
    for (size_t i = begin; i < end; ++i)
        width += run[i].advance;
    return ClampLong(width);
}

namespace {

// Blends one glyph's coverage bitmap into the surface. glyph.top counts upwards from the baseline:
// with baseline 20 and top 9 the first row lands on y 11. The loops check no bounds beyond `clip`,
// so `clip` must lie within the surface.
void DrawGlyph(DcData& dc, const Glyph& glyph, int64_t penX, int64_t baseline, uint32_t pixel,
               const RECT& clip) {
    Surface& s = *dc.surface;
    int64_t left = penX + glyph.left, top = baseline - glyph.top;
    int64_t x0 = std::max<int64_t>(left, clip.left),
            x1 = std::min<int64_t>(left + glyph.width, clip.right);
    int64_t y0 = std::max<int64_t>(top, clip.top),
            y1 = std::min<int64_t>(top + glyph.height, clip.bottom);
    for (int64_t y = y0; y < y1; ++y) {
        // Rows and columns are indexed relative to the unclipped top and left. With left 3 and
        // clip.left 5, drawing starts at bitmap column 2.
        const uint8_t* row = glyph.coverage.data() + (y - top) * glyph.width;
        uint32_t* out = s.pixels.data() + y * s.width;
        for (int64_t x = x0; x < x1; ++x) {
            uint8_t coverage = row[x - left];
            if (coverage) out[x] = Blend(out[x], pixel, coverage);
        }
    }
}

// FillSurface takes no clip argument, so the tighter clip is put into dc.clip for the call and the
// old one restored afterwards. Coordinates arrive in 64 bits and are clamped to what a RECT can
// hold.
void FillBand(DcData& dc, int64_t x0, int64_t x1, int64_t y0, int64_t y1, uint32_t pixel,
              const RECT& clip) {
    RECT band{ClampLong(x0), ClampLong(y0), ClampLong(x1), ClampLong(y1)};
    RECT saved = dc.clip;
    dc.clip = Intersect(clip, saved);
    FillSurface(dc, band, pixel);
    dc.clip = saved;
}

} // namespace

void DrawRun(DcData& dc, FontData& font, int64_t x, int64_t y, const std::vector<TextChar>& run,
             size_t begin, size_t end, const RECT& clip) {
    FontFace& face = *font.face;
    const FontMetrics& m = face.metrics;
    RECT limit = Intersect(clip, dc.clip);
    // From here on everything is in surface pixels: the origin is added once, in 64 bits so that
    // extreme coordinates don't wrap. With y 20, origin 5 and ascent 12 the baseline is 37.
    int64_t left = x + dc.origin.x, top = y + dc.origin.y;
    int64_t width = RunWidth(run, begin, end);
    int64_t baseline = top + m.ascent;
    if (dc.bkMode == OPAQUE)
        FillBand(dc, left, left + width, top, top + m.ascent + m.descent, ToPixel(dc.bkColor),
                 limit);
    if (IsEmpty(limit)) return;
    uint32_t pixel = ToPixel(dc.textColor);
    int64_t pen = left;
    int lineTop = static_cast<int>(m.underlinePosition);
    for (size_t i = begin; i < end; ++i) {
        const TextChar& c = run[i];
        DrawGlyph(dc, face.GlyphFor(c.code), pen, baseline, pixel, limit);
        // A mnemonic underline spans one character's advance; the font's own underline and
        // strike-out below span the whole run, from `left` to the final pen position.
        if (c.underlined)
            FillBand(dc, pen, pen + c.advance, baseline + lineTop,
                     baseline + lineTop + m.underlineThickness, pixel, limit);
        pen += c.advance;
    }
    if (font.underline)
        FillBand(dc, left, pen, baseline + lineTop, baseline + lineTop + m.underlineThickness,
                 pixel, limit);
    if (font.strikeOut)
        FillBand(dc, left, pen, baseline - m.strikeOutPosition,
                 baseline - m.strikeOutPosition + m.underlineThickness, pixel, limit);
}

} // namespace platform::gdi

using namespace platform::gdi;

BOOL WINAPI ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text,
                        UINT length, const INT* dx) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto lock = GdiLock();
        DcData* context = FindDc(dc);
        if (!context || (length > 0 && !text)) return FALSE;
        FontData& font = CurrentFont(*context);
        RECT clip = context->clip;
        if (rect) {
            // The rectangle is converted to surface pixels here, while x and y stay logical
            // because DrawRun adds the origin itself.
            RECT area = ToSurface(*context, *rect);
            if (options & ETO_OPAQUE) FillSurface(*context, area, ToPixel(context->bkColor));
            if (options & ETO_CLIPPED) clip = Intersect(clip, area);
        }
        // This comes after the rectangle fill, so a call with no text and ETO_OPAQUE still paints
        // the rectangle.
        if (length == 0) return TRUE;
        std::vector<TextChar> run = Shape(*font.face, text, length);
        if (dx) {
            // The caller's spacing: one entry per byte; a character takes the sum of its bytes'.
            for (size_t i = 0; i < run.size(); ++i) {
                // A character's bytes end where the next one starts, or at `length` for the last.
                // A two-byte character with dx entries 5 and 3 advances by 8.
                size_t next = i + 1 < run.size() ? run[i + 1].offset : length;
                int64_t advance = 0;
                for (size_t b = run[i].offset; b < next; ++b)
                    advance += dx[b];
                run[i].advance = ClampLong(advance);
            }
        }
        DrawRun(*context, font, x, y, run, 0, run.size(), clip);
        return TRUE;
    });
}

BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    // A negative length has to stop here, since the cast to UINT would turn it into a huge count.
    if (length < 0) return FALSE;
    return ExtTextOutA(dc, x, y, 0, nullptr, text, static_cast<UINT>(length), nullptr);
}

// Empty text measures 0 wide but still a full line high. On failure `size` is left untouched.
BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto lock = GdiLock();
        DcData* context = FindDc(dc);
        if (!context || !size || length < 0 || (length > 0 && !text)) return FALSE;
        FontData& font = CurrentFont(*context);
        std::vector<TextChar> run = Shape(*font.face, text, static_cast<size_t>(length));
        size->cx = RunWidth(run, 0, run.size());
        size->cy = font.face->metrics.ascent + font.face->metrics.descent;
        return TRUE;
    });
}

BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto lock = GdiLock();
        DcData* context = FindDc(dc);
        if (!context || !metrics) return FALSE;
        const FontMetrics& m = CurrentFont(*context).face->metrics;
        // Starts zeroed, so the fields not assigned below reach the caller as 0.
        TEXTMETRICA out{};
        out.tmHeight = m.ascent + m.descent;
        out.tmAscent = m.ascent;
        out.tmDescent = m.descent;
        out.tmInternalLeading = m.internalLeading;
        out.tmExternalLeading = m.externalLeading;
        out.tmAveCharWidth = m.aveCharWidth;
        out.tmMaxCharWidth = m.maxCharWidth;
        out.tmWeight = m.weight;
        *metrics = out;
        return TRUE;
    });
}
