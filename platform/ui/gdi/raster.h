// Pixel-level helpers shared by the drawing calls: coordinate mapping, clipping, filling and
// blending. Callers hold the drawing lock.
#pragma once

#include "gdi/objects.h"

#include <algorithm>

namespace platform::gdi {

inline uint32_t ToPixel(COLORREF color) {
    return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
}

inline COLORREF ToColor(uint32_t pixel) {
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

inline RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

inline bool IsEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Clamps a 64-bit coordinate into the range a LONG holds.
inline LONG ClampLong(int64_t value) {
    return static_cast<LONG>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// A logical rectangle in surface pixels.
inline RECT ToSurface(const DcData& dc, const RECT& r) {
    return RECT{ClampLong(int64_t{r.left} + dc.origin.x), ClampLong(int64_t{r.top} + dc.origin.y),
                ClampLong(int64_t{r.right} + dc.origin.x),
                ClampLong(int64_t{r.bottom} + dc.origin.y)};
}

inline void FillSurface(DcData& dc, const RECT& surfaceRect, uint32_t pixel) {
    RECT r = Intersect(surfaceRect, dc.clip);
    Surface& s = *dc.surface;
    for (LONG y = r.top; y < r.bottom; ++y)
        std::fill_n(s.pixels.begin() + static_cast<size_t>(y) * s.width + r.left, r.right - r.left,
                    pixel);
}

// Sets one pixel given in surface coordinates, if it lies inside `clip`.
inline void PutPixel(DcData& dc, const RECT& clip, int64_t x, int64_t y, uint32_t pixel) {
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return;
    dc.surface->pixels[static_cast<size_t>(y) * dc.surface->width + static_cast<size_t>(x)] = pixel;
}

// Mixes `pixel` over `under` with a coverage of 0..255.
inline uint32_t Blend(uint32_t under, uint32_t pixel, unsigned coverage) {
    if (coverage >= 255) return pixel & 0xFFFFFF;
    if (coverage == 0) return under;
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        unsigned a = (under >> shift) & 0xFF;
        unsigned b = (pixel >> shift) & 0xFF;
        result |= ((a * (255 - coverage) + b * coverage + 127) / 255) << shift;
    }
    return result;
}

// The brush a handle stands for, including the "system colour + 1" numbers; null for none.
const BrushData* ResolveBrush(HBRUSH brush);

} // namespace platform::gdi
