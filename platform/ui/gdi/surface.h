// The drawing side's interface to the window side: pictures in memory, device contexts
// over them, and the images that resources hold. Internal to platform/ui.
#pragma once

#include "win32.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::gdi {

// A picture in memory: pixels 0x00RRGGBB, row-major, top row first.
struct Surface {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// A device context drawing into `surface`: logical (0, 0) lies at `origin` (surface pixels),
// and nothing is drawn outside `clip` (surface pixels). The window side creates one for
// BeginPaint/GetWindowDC and destroys it in EndPaint/ReleaseDC.
HDC CreateSurfaceDC(Surface* surface, POINT origin, RECT clip);
void DestroySurfaceDC(HDC dc);

// The picture a bitmap handle owns (null for anything else).
Surface* BitmapSurface(HBITMAP bitmap);

// A bitmap resource (type RT_BITMAP): a BMP file image, or a bare bitmap header with its
// palette and rows; 1, 4 or 8 bits with a palette, 16, 24 or 32 bits; bottom-up or top-down.
// The caller owns the handle (DeleteObject). Null for a missing or damaged image.
HBITMAP LoadBitmapResource(HMODULE module, LPCSTR name);

// An image with alpha: pixels 0xAARRGGBB; hotspot for cursors.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    POINT hotspot{0, 0};
};

// The icon behind an HICON or HCURSOR from LoadIconA/LoadCursorA (null for none).
const Image* IconImage(HICON icon);
// Loads an icon group (a whole .ico file, resource type RT_GROUP_ICON) or cursor (a whole
// .cur file, RT_GROUP_CURSOR) resource; picks the 32 x 32 image with the most colours, else
// the one closest to 32 x 32. A null module with a stock number (IDI_*, IDC_*) gives the
// stock image. Handles are shared: loading the same resource again gives the same one.
// LoadIconA and LoadCursorA are these two.
HICON LoadIconResource(HMODULE module, LPCSTR name);
HCURSOR LoadCursorResource(HMODULE module, LPCSTR name);

// A class background given as a system colour number plus one (COLOR_BTNFACE + 1, ...)
// becomes that colour's brush; any other value comes back unchanged. FillRect accepts
// such numbers directly too.
HBRUSH ClassBackgroundBrush(HBRUSH value);

// The font family a font handle draws with (empty for anything else).
std::string FontFamily(HFONT font);

// The font controls use until WM_SETFONT gives them another ("MS Sans Serif", 8 points).
HFONT DefaultGuiFont();

// Writes the picture as an 8-bit RGB PNG file.
bool WritePng(const Surface& surface, const char* path);

} // namespace platform::gdi
