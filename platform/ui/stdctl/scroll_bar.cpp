/*
 * Computes the geometry of a vertical scroll bar, draws it and translates mouse points back into
 * scroll actions. It keeps no state: the caller lays the bar out from its current range, then
 * passes that layout to painting, hit testing and thumb dragging. The layout has to be recomputed
 * when the range or the bar's rectangle changes, or what is drawn and what is hit no longer match
 * the content.
 */
#include "stdctl/scroll_bar.h"

#include "stdctl/control_util.h"

#include <algorithm>

namespace platform::stdctl {
namespace {

constexpr int kMinThumb = 8;

// A small filled triangle pointing up or down, centred in `box`.
void Arrow(HDC dc, const RECT& box, bool up) {
    COLORREF color = GetSysColor(COLOR_BTNTEXT);
    int cx = (box.left + box.right) / 2;
    int cy = (box.top + box.bottom) / 2;
    // Four rows, each one pixel wider on both sides than the last, run from the tip to the base:
    // downwards from cy - 2, or upwards from cy + 1.
    for (int row = 0; row < 4; ++row) {
        int y = up ? cy - 2 + row : cy + 1 - row;
        HorizontalLine(dc, cx - row, cx + row + 1, y, color);
    }
}

void Button(HDC dc, const RECT& box) {
    FillSysColor(dc, box, COLOR_BTNFACE);
    RaisedEdge(dc, box);
}

} // namespace

ScrollBarLayout LayOutScrollBar(RECT bar, const ScrollRange& range) {
    ScrollBarLayout l;
    l.bar = bar;
    int height = bar.bottom - bar.top;
    // On a short bar the arrows share the height: 20 pixels give two arrows of 10 and an empty
    // track.
    int arrow = std::min(kScrollBarWidth, height / 2);
    l.up = RECT{bar.left, bar.top, bar.right, bar.top + arrow};
    l.down = RECT{bar.left, bar.bottom - arrow, bar.right, bar.bottom};
    l.track = RECT{bar.left, l.up.bottom, bar.right, l.down.top};
    int track = l.track.bottom - l.track.top;
    int total = std::max(1, range.maxPosition + range.page);
    // A track of 100 with maxPosition 30 and page 10 gives a thumb of 100 * 10 / 40 = 25 and a
    // travel of 75, so position 10 puts it 25 pixels down. The lower bound shrinks with the track,
    // because std::clamp needs it to be no larger than the upper one.
    int thumb = std::clamp(track * range.page / total, std::min(kMinThumb, track), track);
    int travel = track - thumb;
    int offset = range.maxPosition > 0 ? travel * range.position / range.maxPosition : 0;
    l.thumb = RECT{bar.left, l.track.top + offset, bar.right, l.track.top + offset + thumb};
    return l;
}

void PaintScrollBar(HDC dc, const ScrollBarLayout& l) {
    FillSysColor(dc, l.track, COLOR_3DLIGHT);
    Button(dc, l.up);
    Arrow(dc, l.up, true);
    Button(dc, l.down);
    Arrow(dc, l.down, false);
    if (l.thumb.bottom > l.thumb.top) Button(dc, l.thumb);
}

ScrollHit HitScrollBar(const ScrollBarLayout& l, POINT p) {
    if (!PtInRect(&l.bar, p)) return ScrollHit::None;
    if (PtInRect(&l.up, p)) return ScrollHit::LineUp;
    if (PtInRect(&l.down, p)) return ScrollHit::LineDown;
    // The arrows are already ruled out, so only the height relative to the thumb matters.
    if (p.y < l.thumb.top) return ScrollHit::PageUp;
    if (p.y >= l.thumb.bottom) return ScrollHit::PageDown;
    return ScrollHit::Thumb;
}

int PositionForThumb(const ScrollBarLayout& l, const ScrollRange& range, int thumbTop) {
    int travel = (l.track.bottom - l.track.top) - (l.thumb.bottom - l.thumb.top);
    if (travel <= 0 || range.maxPosition <= 0) return 0;
    int offset = std::clamp(thumbTop - static_cast<int>(l.track.top), 0, travel);
    // Adding half the travel rounds to the nearest position: with travel 75 and maxPosition 30,
    // offset 26 gives 10 and offset 27 gives 11.
    return (offset * range.maxPosition + travel / 2) / travel;
}

} // namespace platform::stdctl
