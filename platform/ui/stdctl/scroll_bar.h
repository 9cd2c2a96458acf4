// A vertical scroll bar drawn inside a control's client area: arrows at both ends and a
// thumb whose size and place follow the visible part of the content.
#pragma once

#include "win32.h"

namespace platform::stdctl {

inline constexpr int kScrollBarWidth = 16;

// Positions run from 0 to maxPosition; `page` of them are visible at once.
struct ScrollRange {
    int position = 0;
    int maxPosition = 0;
    int page = 1;
};

struct ScrollBarLayout {
    RECT bar{}, up{}, down{}, track{}, thumb{};
};

enum class ScrollHit { None, LineUp, LineDown, PageUp, PageDown, Thumb };

ScrollBarLayout LayOutScrollBar(RECT bar, const ScrollRange& range);
void PaintScrollBar(HDC dc, const ScrollBarLayout& layout);
ScrollHit HitScrollBar(const ScrollBarLayout& layout, POINT point);
// The position that puts the thumb's top edge at `thumbTop` (client pixels).
int PositionForThumb(const ScrollBarLayout& layout, const ScrollRange& range, int thumbTop);

} // namespace platform::stdctl
