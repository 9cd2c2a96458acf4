// Device contexts: over a window's surface (made by the window side) or over a memory
// bitmap, with their selected objects and text state.
#include "gdi/objects.h"

#include <algorithm>

namespace platform::gdi {
namespace {

// Fills in the objects every new device context starts with.
void SelectDefaults(DcData& dc) {
    dc.brush = StockObject(WHITE_BRUSH);
    dc.pen = StockObject(BLACK_PEN);
    dc.font = StockObject(SYSTEM_FONT);
    // Raises the use count of each selected object, the bitmap included, so a memory context must
    // have its bitmap set before this runs. Handles that FindObject does not know are skipped.
    for (HGDIOBJ held : {dc.brush, dc.pen, dc.font, dc.bitmap})
        if (Object* object = FindObject(held)) object->selected++;
}

// Takes back the counts SelectDefaults added. It reads the handles from the context, so it has to
// run before the context's object is removed.
void ReleaseSelections(DcData& dc) {
    for (HGDIOBJ held : {dc.brush, dc.pen, dc.font, dc.bitmap})
        if (Object* object = FindObject(held)) object->selected--;
}

// Sets one of a context's colours and gives the previous one; CLR_INVALID without a context.
COLORREF SwapColor(HDC dc, COLORREF DcData::*field, COLORREF color) {
    return Guarded<COLORREF>(CLR_INVALID, [&]() -> COLORREF {
        auto lock = GdiLock();
        DcData* context = FindDc(dc);
        if (!context) return CLR_INVALID;
        COLORREF previous = context->*field;
        // Dropping the top byte means that no stored colour can equal CLR_INVALID (0xFFFFFFFF),
        // which stays free to mean failure.
        context->*field = color & 0xFFFFFF;
        return previous;
    });
}

// The member pointer picks the colour, so background and text share one lookup. A handle that is
// no device context gives CLR_INVALID.
COLORREF ReadColor(HDC dc, COLORREF DcData::*field) {
    return Guarded<COLORREF>(CLR_INVALID, [&]() -> COLORREF {
        auto lock = GdiLock();
        DcData* context = FindDc(dc);
        return context ? context->*field : CLR_INVALID;
    });
}

} // namespace

// The context keeps the bare pointer and does not own the surface, so the surface must outlive it.
// The context ends with DestroySurfaceDC; DeleteDC refuses it.
HDC CreateSurfaceDC(Surface* surface, POINT origin, RECT clip) {
    return Guarded<HDC>(nullptr, [&]() -> HDC {
        if (!surface) return nullptr;
        auto lock = GdiLock();
        DcData dc;
        dc.surface = surface;
        dc.origin = origin;
        // Right and bottom are clamped from the already clamped left and top, so an inverted or
        // outside clip becomes empty instead of negative. On a surface 100 wide, a clip from 120
        // to 150 becomes 100 to 100.
        dc.clip.left = std::clamp<LONG>(clip.left, 0, surface->width);
        dc.clip.top = std::clamp<LONG>(clip.top, 0, surface->height);
        dc.clip.right = std::clamp<LONG>(clip.right, dc.clip.left, surface->width);
        dc.clip.bottom = std::clamp<LONG>(clip.bottom, dc.clip.top, surface->height);
        SelectDefaults(dc);
        return static_cast<HDC>(AddObject(Object{Kind::Dc, false, 0, dc}));
    });
}

// The counterpart of CreateSurfaceDC. Unknown handles and memory contexts are left alone; the 0 is
// returned only because Guarded needs a value.
void DestroySurfaceDC(HDC dc) {
    Guarded<int>(0, [&] {
        auto lock = GdiLock();
        DcData* context = FindDc(dc);
        if (!context || context->memory) return 0;
        ReleaseSelections(*context);
        RemoveObject(dc);
        return 0;
    });
}

// The pointer leads into the bitmap object itself and the lock ends with this call, so the caller
// must keep the bitmap alive while using it.
Surface* BitmapSurface(HBITMAP bitmap) {
    auto lock = GdiLock();
    auto* data = FindData<BitmapData>(bitmap, Kind::Bitmap);
    return data ? &data->surface : nullptr;
}

} // namespace platform::gdi

using namespace platform::gdi;

// A null `dc` is accepted. Any other handle is only checked to be a live context; nothing is
// copied from it.
HDC WINAPI CreateCompatibleDC(HDC dc) {
    return Guarded<HDC>(nullptr, [&]() -> HDC {
        auto lock = GdiLock();
        if (dc && !FindDc(dc)) return nullptr;
        DcData memory;
        memory.memory = true;
        // The stock bitmap is selected and attached before SelectDefaults, which counts whatever
        // handle is in `bitmap` at that moment.
        memory.bitmap = StockBitmap();
        AttachBitmap(memory, *FindData<BitmapData>(memory.bitmap, Kind::Bitmap));
        SelectDefaults(memory);
        return static_cast<HDC>(AddObject(Object{Kind::Dc, false, 0, memory}));
    });
}

BOOL WINAPI DeleteDC(HDC dc) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto lock = GdiLock();
        DcData* context = FindDc(dc);
        // Window device contexts go back through ReleaseDC/EndPaint, not here.
        if (!context || !context->memory) return FALSE;
        // Counts go down first, because `context` belongs to the object that the next call
        // removes.
        ReleaseSelections(*context);
        RemoveObject(dc);
        return TRUE;
    });
}

// The answers are fixed and `dc` is not looked at, so even an invalid handle gets them: 96 dots
// per inch, one plane of 32 bits and a 1024 by 768 screen. Other indexes give 0.
int WINAPI GetDeviceCaps(HDC dc, int index) {
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case HORZRES:
        return 1024;
    case VERTRES:
        return 768;
    default:
        return 0;
    }
}

// Returns the previous mode. 0 can signal failure because neither TRANSPARENT (1) nor OPAQUE (2)
// has that value, and a refused mode leaves the context unchanged.
int WINAPI SetBkMode(HDC dc, int mode) {
    return Guarded<int>(0, [&]() -> int {
        auto lock = GdiLock();
        DcData* context = FindDc(dc);
        if (!context || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
        int previous = context->bkMode;
        context->bkMode = mode;
        return previous;
    });
}

int WINAPI GetBkMode(HDC dc) {
    return Guarded<int>(0, [&]() -> int {
        auto lock = GdiLock();
        DcData* context = FindDc(dc);
        return context ? context->bkMode : 0;
    });
}

COLORREF WINAPI SetBkColor(HDC dc, COLORREF color) {
    return SwapColor(dc, &DcData::bkColor, color);
}

COLORREF WINAPI GetBkColor(HDC dc) {
    return ReadColor(dc, &DcData::bkColor);
}

COLORREF WINAPI SetTextColor(HDC dc, COLORREF color) {
    return SwapColor(dc, &DcData::textColor, color);
}

COLORREF WINAPI GetTextColor(HDC dc) {
    return ReadColor(dc, &DcData::textColor);
}

// Hands out the selected handle without raising its use count. An unknown context and an
// unsupported type both give null.
HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type) {
    return Guarded<HGDIOBJ>(nullptr, [&]() -> HGDIOBJ {
        auto lock = GdiLock();
        DcData* context = FindDc(dc);
        if (!context) return nullptr;
        switch (type) {
        case OBJ_PEN:
            return context->pen;
        case OBJ_BRUSH:
            return context->brush;
        case OBJ_FONT:
            return context->font;
        case OBJ_BITMAP:
            return context->bitmap;
        default:
            return nullptr;
        }
    });
}
