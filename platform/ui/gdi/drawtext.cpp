// DrawTextA: line breaks, word wrapping, mnemonic prefixes, tabs, alignment and DT_CALCRECT.
#include "gdi/raster.h"
#include "gdi/text.h"

#include <cstring>

namespace platform::gdi {
namespace {

struct Line {
    size_t paragraph = 0;
    size_t begin = 0;
    size_t end = 0;
    int width = 0;
};

bool IsBreakSpace(uint32_t code) {
    return code == ' ' || code == '\t';
}

// Splits at CR LF, LF and CR. A break that ends the text opens no further line.
std::vector<std::vector<TextChar>> Paragraphs(const std::vector<TextChar>& chars, bool singleLine) {
    std::vector<std::vector<TextChar>> paragraphs;
    if (chars.empty()) return paragraphs;
    if (singleLine) {
        paragraphs.push_back(chars);
        return paragraphs;
    }
    size_t start = 0, n = chars.size();
    while (true) {
        size_t i = start;
        while (i < n && chars[i].code != '\n' && chars[i].code != '\r')
            ++i;
        paragraphs.emplace_back(chars.begin() + start, chars.begin() + i);
        if (i == n) break;
        if (chars[i].code == '\r' && i + 1 < n && chars[i + 1].code == '\n') ++i;
        start = i + 1;
        if (start >= n) break;
    }
    return paragraphs;
}

// "&x" underlines x (unless `hidden`), "&&" is a plain "&", a lone "&" at the end is dropped.
std::vector<TextChar> ApplyPrefixes(const std::vector<TextChar>& in, bool hidden) {
    std::vector<TextChar> out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i].code != '&') {
            out.push_back(in[i]);
            continue;
        }
        if (i + 1 == in.size()) break;
        TextChar next = in[++i];
        next.underlined = !hidden && next.code != '&';
        out.push_back(next);
    }
    return out;
}

// The advance of `c` when the line so far is `lineWidth` wide.
int AdvanceAt(const TextChar& c, int64_t lineWidth, int tabWidth) {
    if (c.code == '\t' && tabWidth > 0)
        return static_cast<int>((lineWidth / tabWidth + 1) * tabWidth - lineWidth);
    return c.advance;
}

// Breaks one paragraph into lines no wider than `maxWidth` where it can: at spaces, and
// inside a word that is wider than the line by itself. Tab advances are fixed in place.
void WrapParagraph(std::vector<TextChar>& p, size_t index, bool wrap, int64_t maxWidth,
                   int tabWidth, std::vector<Line>& lines) {
    size_t n = p.size(), start = 0;
    if (n == 0) {
        lines.push_back(Line{index, 0, 0, 0});
        return;
    }
    while (start < n) {
        int64_t width = 0;
        size_t lastSpace = n, i = start, end = n, next = n;
        for (; i < n; ++i) {
            p[i].advance = AdvanceAt(p[i], width, tabWidth);
            bool overflows = wrap && i > start && width + p[i].advance > maxWidth;
            if (overflows) {
                if (IsBreakSpace(p[i].code)) {
                    end = i;
                } else if (lastSpace < n) {
                    end = lastSpace;
                } else {
                    end = next = i; // a word wider than the line breaks where it must
                    break;
                }
                next = end;
                while (next < n && IsBreakSpace(p[next].code))
                    ++next;
                break;
            }
            if (IsBreakSpace(p[i].code)) lastSpace = i;
            width += p[i].advance;
        }
        if (i == n) end = next = n;
        // A line that wrapped does not count the spaces it broke at.
        size_t trimmed = end;
        if (end != n)
            while (trimmed > start && IsBreakSpace(p[trimmed - 1].code))
                --trimmed;
        lines.push_back(Line{index, start, trimmed, RunWidth(p, start, trimmed)});
        start = next;
    }
}

int DrawTextImpl(DcData& dc, const char* text, int length, RECT& rect, UINT format) {
    FontData& font = CurrentFont(dc);
    FontFace& face = *font.face;
    size_t size = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    bool singleLine = format & DT_SINGLELINE;
    bool wrap = (format & DT_WORDBREAK) && !singleLine;
    int tabWidth = (format & DT_EXPANDTABS) ? 8 * std::max(1, face.metrics.aveCharWidth) : 0;
    int64_t maxWidth = int64_t{rect.right} - rect.left;

    auto paragraphs = Paragraphs(Shape(face, text, size), singleLine);
    std::vector<Line> lines;
    for (size_t k = 0; k < paragraphs.size(); ++k) {
        if (!(format & DT_NOPREFIX))
            paragraphs[k] = ApplyPrefixes(paragraphs[k], format & DT_HIDEPREFIX);
        WrapParagraph(paragraphs[k], k, wrap, maxWidth, tabWidth, lines);
    }

    int lineHeight = face.metrics.ascent + face.metrics.descent;
    int64_t height = static_cast<int64_t>(lines.size()) * lineHeight;
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& line : lines)
            widest = std::max(widest, line.width);
        rect.right = ClampLong(int64_t{rect.left} + widest);
        rect.bottom = ClampLong(int64_t{rect.top} + height);
        return ClampLong(height);
    }

    int64_t y = rect.top;
    if (singleLine && (format & DT_VCENTER))
        y = rect.top + (int64_t{rect.bottom} - rect.top - lineHeight) / 2;
    else if (singleLine && (format & DT_BOTTOM))
        y = int64_t{rect.bottom} - lineHeight;
    RECT clip = (format & DT_NOCLIP) ? dc.clip : Intersect(ToSurface(dc, rect), dc.clip);
    int64_t top = y;
    for (const Line& line : lines) {
        int64_t x = rect.left;
        if (format & DT_CENTER)
            x = rect.left + (maxWidth - line.width) / 2;
        else if (format & DT_RIGHT)
            x = int64_t{rect.right} - line.width;
        DrawRun(dc, font, x, y, paragraphs[line.paragraph], line.begin, line.end, clip);
        y += lineHeight;
    }
    if (singleLine && (format & (DT_VCENTER | DT_BOTTOM)))
        return ClampLong(top + height - rect.top);
    return ClampLong(height);
}

} // namespace
} // namespace platform::gdi

using namespace platform::gdi;

int WINAPI DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format) {
    return Guarded<int>(0, [&]() -> int {
        auto lock = GdiLock();
        DcData* context = FindDc(dc);
        if (!context || !text || !rect) return 0;
        return DrawTextImpl(*context, text, length, *rect, format);
    });
}
