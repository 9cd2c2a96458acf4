// System colours: the classic grey palette, and one stock brush per colour.
#include "gdi/objects.h"

#include <array>

namespace platform::gdi {
namespace {

constexpr int kColorCount = 31;

constexpr std::array<COLORREF, kColorCount> kPalette = {
    RGB(212, 208, 200), // 0 scroll bar
    RGB(58, 110, 165),  // 1 desktop
    RGB(10, 36, 106),   // 2 active caption
    RGB(128, 128, 128), // 3 inactive caption
    RGB(212, 208, 200), // 4 menu
    RGB(255, 255, 255), // 5 window
    RGB(0, 0, 0),       // 6 window frame
    RGB(0, 0, 0),       // 7 menu text
    RGB(0, 0, 0),       // 8 window text
    RGB(255, 255, 255), // 9 caption text
    RGB(212, 208, 200), // 10 active border
    RGB(212, 208, 200), // 11 inactive border
    RGB(128, 128, 128), // 12 application workspace
    RGB(10, 36, 106),   // 13 highlight
    RGB(255, 255, 255), // 14 highlight text
    RGB(212, 208, 200), // 15 button face
    RGB(128, 128, 128), // 16 button shadow
    RGB(128, 128, 128), // 17 grey text
    RGB(0, 0, 0),       // 18 button text
    RGB(212, 208, 200), // 19 inactive caption text
    RGB(255, 255, 255), // 20 button highlight
    RGB(64, 64, 64),    // 21 3D dark shadow
    RGB(212, 208, 200), // 22 3D light
    RGB(0, 0, 0),       // 23 tooltip text
    RGB(255, 255, 225), // 24 tooltip background
    RGB(181, 181, 181), // 25 (unused)
    RGB(0, 0, 128),     // 26 hot-tracked item
    RGB(166, 202, 240), // 27 active caption gradient
    RGB(192, 192, 192), // 28 inactive caption gradient
    RGB(49, 106, 197),  // 29 menu highlight
    RGB(236, 233, 216), // 30 menu bar
};

std::array<HBRUSH, kColorCount>& Brushes() {
    static auto* brushes = new std::array<HBRUSH, kColorCount>{};
    return *brushes;
}

} // namespace

HBRUSH SysColorBrush(int index) {
    if (index < 0 || index >= kColorCount) return nullptr;
    HBRUSH& brush = Brushes()[index];
    if (!brush) {
        Object object{Kind::Brush, true, 0, BrushData{kPalette[index], false}};
        brush = static_cast<HBRUSH>(AddObject(std::move(object)));
    }
    return brush;
}

HBRUSH ClassBackgroundBrush(HBRUSH value) {
    auto number = reinterpret_cast<uintptr_t>(value);
    if (number >= 1 && number <= kColorCount) {
        auto lock = GdiLock();
        return SysColorBrush(static_cast<int>(number) - 1);
    }
    return value;
}

} // namespace platform::gdi

using namespace platform::gdi;

DWORD WINAPI GetSysColor(int index) {
    return index >= 0 && index < kColorCount ? kPalette[index] : 0;
}

HBRUSH WINAPI GetSysColorBrush(int index) {
    return Guarded<HBRUSH>(nullptr, [&] {
        auto lock = GdiLock();
        return SysColorBrush(index);
    });
}
