// The table behind every drawing handle: brushes, pens, fonts, bitmaps, icons and device
// contexts. Handles are numbers handed out once and never reused, so a stale or made-up
// handle finds nothing and the call fails harmlessly. One lock guards the table; every
// function here expects the caller to hold it (see GdiLock).
#pragma once

#include "gdi/surface.h"

#include <memory>
#include <mutex>
#include <variant>

namespace platform::gdi {

struct FontFace;

struct BrushData {
    COLORREF color = 0;
    bool hollow = false;
};

struct PenData {
    int style = 0;
    int width = 1;
    COLORREF color = 0;
};

struct FontData {
    std::shared_ptr<FontFace> face;
    bool underline = false;
    bool strikeOut = false;
};

struct BitmapData {
    Surface surface;
    int bitsPerPixel = 32;
};

struct DcData {
    Surface* surface = nullptr;
    POINT origin{0, 0};    // surface position of logical (0, 0)
    RECT clip{0, 0, 0, 0}; // surface pixels, already inside the surface
    bool memory = false;
    HGDIOBJ bitmap = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ pen = nullptr;
    HGDIOBJ font = nullptr;
    int bkMode = 2; // OPAQUE
    COLORREF bkColor = 0xFFFFFF;
    COLORREF textColor = 0;
    POINT position{0, 0};
};

struct IconData {
    Image image;
};

enum class Kind { Bitmap, Brush, Pen, Font, Dc, Icon };

struct Object {
    Kind kind;
    bool stock = false; // never freed by DeleteObject
    int selected = 0;   // how many device contexts hold it
    std::variant<BitmapData, BrushData, PenData, FontData, DcData, IconData> data;
};

// The lock every entry point takes before it touches the table.
std::unique_lock<std::recursive_mutex> GdiLock();

// Adds an object and returns its new handle.
void* AddObject(Object object);
// The object behind a handle (null when there is none, or it is of another kind).
Object* FindObject(const void* handle);
Object* FindObject(const void* handle, Kind kind);
void RemoveObject(const void* handle);

template <class T> T* FindData(const void* handle, Kind kind) {
    Object* object = FindObject(handle, kind);
    return object ? &std::get<T>(object->data) : nullptr;
}
// The device context behind a handle, its clip kept inside its surface: the window side may
// resize a window's surface while a context over it is still out.
DcData* FindDc(HDC dc);

// The stock objects (GetStockObject indexes), made on first use.
HGDIOBJ StockObject(int index);
// The 1 x 1 bitmap every memory device context starts with.
HGDIOBJ StockBitmap();

// The stock brush of a system colour (null for an index out of range).
HBRUSH SysColorBrush(int index);

// Points a memory device context at the picture it now holds.
void AttachBitmap(DcData& dc, BitmapData& bitmap);

// Runs `body`, turning any exception into `failure`: nothing escapes an entry point.
template <class R, class F> R Guarded(R failure, F&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

} // namespace platform::gdi
