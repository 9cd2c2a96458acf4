// The handle table, stock objects, SelectObject/DeleteObject/GetObjectA, and the simple
// object constructors (brushes, pens, bitmaps).
#include "gdi/objects.h"

#include "gdi/font.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace platform::gdi {
namespace {

// State shared by all drawing calls, guarded by the mutex. It is recursive because a thread
// already holding it may call functions that lock again, such as IconImage.
struct Table {
    std::recursive_mutex mutex;
    // Objects are held by pointer so that growth of the map does not move them: what FindObject
    // returns stays valid until that object is removed.
    std::unordered_map<uintptr_t, std::unique_ptr<Object>> objects;
    // Handles start well above the small numbers that stand for system colours
    // (class backgrounds) and resource ids, and step by 16 so they never repeat.
    uintptr_t next = 0x10000;
    // Filled on first request by StockObject, keyed by the GetStockObject index.
    std::unordered_map<int, HGDIOBJ> stock;
    HGDIOBJ stockBitmap = nullptr;
};

// Deliberately never destroyed: drawing may still happen while the program exits.
Table& TheTable() {
    static Table* table = new Table;
    return *table;
}

// The flag makes DeleteObject report success without removing the object, and lets SelectObject
// put a stock bitmap into several contexts at once.
HGDIOBJ AddStock(Object object) {
    object.stock = true;
    return AddObject(std::move(object));
}

HGDIOBJ MakeStockBrush(COLORREF color, bool hollow = false) {
    return AddStock(Object{Kind::Brush, true, 0, BrushData{color, hollow}});
}

HGDIOBJ MakeStockPen(int style, COLORREF color) {
    return AddStock(Object{Kind::Pen, true, 0, PenData{style, 1, color}});
}

// Follows the sign rule of FontRequest: -13 asks for a 13-pixel character height, 16 for a
// 16-pixel cell height.
HGDIOBJ MakeStockFont(int height, int weight, int pitchAndFamily, const char* face) {
    FontRequest request;
    request.height = height;
    request.weight = weight;
    request.pitchAndFamily = pitchAndFamily;
    request.face = face;
    return AddStock(Object{Kind::Font, true, 0, FontData{OpenFontFace(request), false, false}});
}

// Builds a new object on each call; StockObject does the caching. Indexes that share a case, such
// as SYSTEM_FONT and DEVICE_DEFAULT_FONT, therefore get separate handles to equal fonts.
HGDIOBJ MakeStock(int index) {
    switch (index) {
    case WHITE_BRUSH:
        return MakeStockBrush(RGB(255, 255, 255));
    case LTGRAY_BRUSH:
        return MakeStockBrush(RGB(192, 192, 192));
    case GRAY_BRUSH:
        return MakeStockBrush(RGB(128, 128, 128));
    case DKGRAY_BRUSH:
        return MakeStockBrush(RGB(64, 64, 64));
    case BLACK_BRUSH:
        return MakeStockBrush(RGB(0, 0, 0));
    case NULL_BRUSH:
        // The hollow flag, not the colour, is what sets this brush apart from BLACK_BRUSH.
        return MakeStockBrush(0, true);
    case WHITE_PEN:
        return MakeStockPen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN:
        return MakeStockPen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN:
        return MakeStockPen(PS_NULL, 0);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        return MakeStockFont(-13, FW_NORMAL, FIXED_PITCH | FF_MODERN, "");
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT:
        return MakeStockFont(-11, FW_NORMAL, 0, "MS Sans Serif");
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
        return MakeStockFont(16, FW_BOLD, 0, "System");
    default:
        return nullptr;
    }
}

// How a device context holds each kind of object.
HGDIOBJ* Slot(DcData& dc, Kind kind) {
    switch (kind) {
    case Kind::Bitmap:
        return &dc.bitmap;
    case Kind::Brush:
        return &dc.brush;
    case Kind::Pen:
        return &dc.pen;
    case Kind::Font:
        return &dc.font;
    default:
        return nullptr;
    }
}

} // namespace

// The lock lasts as long as the returned object, so callers must keep it in a variable; an ignored
// result would unlock at once.
std::unique_lock<std::recursive_mutex> GdiLock() {
    return std::unique_lock<std::recursive_mutex>(TheTable().mutex);
}

// The caller holds GdiLock. The result is a table key dressed as a pointer (0x10000, then 0x10010)
// and must not be dereferenced.
void* AddObject(Object object) {
    Table& table = TheTable();
    uintptr_t handle = table.next;
    table.next += 16;
    table.objects.emplace(handle, std::make_unique<Object>(std::move(object)));
    return reinterpret_cast<void*>(handle);
}

// A null, unknown or already removed handle simply isn't found. The table keeps ownership, and the
// caller holds the lock while using the result.
Object* FindObject(const void* handle) {
    Table& table = TheTable();
    auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == table.objects.end() ? nullptr : it->second.get();
}

// Guards against a handle of the wrong type, such as a pen passed where a bitmap is expected.
Object* FindObject(const void* handle, Kind kind) {
    Object* object = FindObject(handle);
    return object && object->kind == kind ? object : nullptr;
}

// Besides the lookup, this fits the stored clip to the surface's present size, so drawing code
// should fetch its context here each time. The context must already have a surface.
DcData* FindDc(HDC dc) {
    auto* context = FindData<DcData>(dc, Kind::Dc);
    if (!context) return nullptr;
    const Surface& s = *context->surface;
    RECT& c = context->clip;
    // If the pixel buffer is smaller than the stated size, the clip is emptied: the context is
    // still found, but drawing limited to the clip touches nothing.
    if (s.width <= 0 || s.height <= 0 ||
        s.pixels.size() < static_cast<size_t>(s.width) * static_cast<size_t>(s.height)) {
        c = {0, 0, 0, 0};
        return context;
    }
    c.right = std::min<LONG>(c.right, s.width);
    c.bottom = std::min<LONG>(c.bottom, s.height);
    // Done after right and bottom so the rectangle cannot turn inside out. With a surface 100
    // wide, a clip from 150 to 200 becomes 100 to 100, which is empty.
    c.left = std::min(c.left, c.right);
    c.top = std::min(c.top, c.bottom);
    return context;
}

// Destroys the object and invalidates pointers to it. It does not look at the stock flag or the
// selection count; DeleteObject tests those first.
void RemoveObject(const void* handle) {
    TheTable().objects.erase(reinterpret_cast<uintptr_t>(handle));
}

HGDIOBJ StockObject(int index) {
    Table& table = TheTable();
    auto it = table.stock.find(index);
    if (it != table.stock.end()) return it->second;
    HGDIOBJ object = MakeStock(index);
    // An unknown index is not cached and gives null each time.
    if (object) table.stock.emplace(index, object);
    return object;
}

// Created once and shared, so memory contexts have something to draw on before a real bitmap is
// selected.
HGDIOBJ StockBitmap() {
    Table& table = TheTable();
    if (!table.stockBitmap) {
        BitmapData bitmap;
        bitmap.surface.width = 1;
        bitmap.surface.height = 1;
        bitmap.surface.pixels.assign(1, 0);
        bitmap.bitsPerPixel = 1;
        table.stockBitmap = AddStock(Object{Kind::Bitmap, true, 0, std::move(bitmap)});
    }
    return table.stockBitmap;
}

// The context only points at the bitmap's surface, so the bitmap must outlive the attachment.
// Origin and clip are reset, dropping whatever applied to the previous surface.
void AttachBitmap(DcData& dc, BitmapData& bitmap) {
    dc.surface = &bitmap.surface;
    dc.origin = {0, 0};
    dc.clip = {0, 0, bitmap.surface.width, bitmap.surface.height};
}

} // namespace platform::gdi

using namespace platform::gdi;

HGDIOBJ WINAPI GetStockObject(int index) {
    return Guarded<HGDIOBJ>(nullptr, [&] {
        auto lock = GdiLock();
        return StockObject(index);
    });
}

// Returns the handle that was replaced, so the caller can select it back later. All refusals come
// before the first change, so a failed call leaves the context and the counts as they were.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
    return Guarded<HGDIOBJ>(nullptr, [&]() -> HGDIOBJ {
        auto lock = GdiLock();
        DcData* context = FindDc(dc);
        Object* selected = FindObject(object);
        if (!context || !selected) return nullptr;
        HGDIOBJ* slot = Slot(*context, selected->kind);
        if (!slot) return nullptr;
        HGDIOBJ previous = *slot;
        // Selecting the current object again must not reach the bitmap test below, which would
        // refuse it as already in use.
        if (previous == object) return previous;
        if (selected->kind == Kind::Bitmap) {
            // A bitmap goes into one memory context at a time, never into a window's; the
            // 1 x 1 stock bitmap every memory context starts with is shared by all of them.
            if (!context->memory || (selected->selected > 0 && !selected->stock)) return nullptr;
            AttachBitmap(*context, std::get<BitmapData>(selected->data));
        }
        // The counts track how many contexts hold an object, and DeleteObject depends on them. The
        // previous handle is looked up again because it may no longer name an object.
        if (Object* old = FindObject(previous)) old->selected--;
        selected->selected++;
        *slot = object;
        return previous;
    });
}

// Device contexts and icons are refused outright. The stock test comes before the selection test,
// so a stock object reports success even while selected.
BOOL WINAPI DeleteObject(HGDIOBJ object) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto lock = GdiLock();
        Object* found = FindObject(object);
        if (!found || found->kind == Kind::Dc || found->kind == Kind::Icon) return FALSE;
        // Stock objects live for the program; deleting one reports success and does nothing.
        if (found->stock) return TRUE;
        // An object still selected into a device context stays: its owner must deselect it.
        if (found->selected > 0) return FALSE;
        RemoveObject(object);
        return TRUE;
    });
}

// Only bitmaps are described; other kinds give 0. A null buffer asks for the size needed, and a
// buffer too small for a whole BITMAP is left untouched.
int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
    return Guarded<int>(0, [&]() -> int {
        auto lock = GdiLock();
        auto* bitmap = FindData<BitmapData>(object, Kind::Bitmap);
        if (!bitmap) return 0;
        if (!buffer) return static_cast<int>(sizeof(BITMAP));
        if (size < static_cast<int>(sizeof(BITMAP))) return 0;
        BITMAP info{};
        info.bmType = 0;
        info.bmWidth = bitmap->surface.width;
        info.bmHeight = bitmap->surface.height;
        // One-bit rows are rounded up to 16-bit words: 17 pixels take 4 bytes. Other depths count
        // four bytes per pixel, so 10 pixels take 40.
        info.bmWidthBytes = bitmap->bitsPerPixel == 1 ? ((bitmap->surface.width + 15) / 16) * 2
                                                      : bitmap->surface.width * 4;
        info.bmPlanes = 1;
        info.bmBitsPixel = static_cast<WORD>(bitmap->bitsPerPixel);
        info.bmBits = nullptr;
        std::memcpy(buffer, &info, sizeof info);
        return static_cast<int>(sizeof info);
    });
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    return Guarded<HBRUSH>(nullptr, [&] {
        auto lock = GdiLock();
        // The mask keeps the three colour bytes and drops the top one.
        return static_cast<HBRUSH>(
            AddObject(Object{Kind::Brush, false, 0, BrushData{color & 0xFFFFFF, false}}));
    });
}

HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
    return Guarded<HPEN>(nullptr, [&]() -> HPEN {
        if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL)
            return nullptr;
        auto lock = GdiLock();
        // Widths of zero or less become one pixel, so drawing code gets at least 1.
        int w = width < 1 ? 1 : width;
        return static_cast<HPEN>(
            AddObject(Object{Kind::Pen, false, 0, PenData{style, w, color & 0xFFFFFF}}));
    });
}

// Pixels start at zero. A null context is accepted, but a non-null handle must name a device
// context.
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height) {
    return Guarded<HBITMAP>(nullptr, [&]() -> HBITMAP {
        // Pictures beyond 16384 pixels a side, or 64 M pixels in all, are refused.
        if (width < 0 || height < 0 || width > 16384 || height > 16384 ||
            static_cast<int64_t>(width) * height > (int64_t{1} << 26))
            return nullptr;
        auto lock = GdiLock();
        if (dc && !FindDc(dc)) return nullptr;
        BitmapData bitmap;
        // If either side is zero, both become 1, so 0 x 50 gives a 1 x 1 bitmap and the surface is
        // not empty.
        bitmap.surface.width = width == 0 || height == 0 ? 1 : width;
        bitmap.surface.height = width == 0 || height == 0 ? 1 : height;
        bitmap.surface.pixels.assign(
            static_cast<size_t>(bitmap.surface.width) * bitmap.surface.height, 0);
        return static_cast<HBITMAP>(AddObject(Object{Kind::Bitmap, false, 0, std::move(bitmap)}));
    });
}
