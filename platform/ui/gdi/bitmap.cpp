// Bitmap resources: a BMP file image (or a bare bitmap header and rows) under RT_BITMAP.
#include "gdi/dib.h"
#include "gdi/objects.h"
#include "gdi/resource_data.h"

namespace platform::gdi {

// The span points at the resource data itself and nothing is copied, so it must not be used once
// that data is gone. A missing, unloadable or zero-sized resource gives an empty span.
std::span<const uint8_t> ResourceBytes(HMODULE module, LPCSTR name, LPCSTR type) {
    HRSRC found = FindResourceA(module, name, type);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    DWORD size = SizeofResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data || size == 0) return {};
    return {static_cast<const uint8_t*>(data), size};
}

// `surface` is written only after the header and rows have been read, so a failure leaves it as it
// was. An empty span passes null to ParseDib, which refuses it.
bool DecodeBmp(std::span<const uint8_t> bytes, Surface* surface) {
    const uint8_t* data = bytes.data();
    size_t size = bytes.size();
    size_t fileOffset = 0;
    size_t bitsAt = 0;
    if (size >= 14 && data[0] == 'B' && data[1] == 'M') {
        fileOffset = 14;
        // The row offset is little-endian; the top byte is widened first because shifting it as an
        // int could overflow.
        bitsAt = data[10] | (data[11] << 8) | (data[12] << 16) | (size_t{data[13]} << 24);
    }
    Dib dib;
    if (!ParseDib(data + fileOffset, size - fileOffset, &dib)) return false;
    // A bare header, or a file that states offset 0, has its rows right after the header and
    // palette.
    if (bitsAt == 0) bitsAt = fileOffset + dib.bitsOffset;
    if (bitsAt >= size) return false;
    std::vector<uint32_t> pixels;
    if (!ReadDibRows(dib, data + bitsAt, size - bitsAt, dib.height, &pixels)) return false;
    for (uint32_t& p : pixels)
        p &= 0xFFFFFF;
    surface->width = dib.width;
    surface->height = dib.height;
    surface->pixels = std::move(pixels);
    return true;
}

HBITMAP LoadBitmapResource(HMODULE module, LPCSTR name) {
    return Guarded<HBITMAP>(nullptr, [&]() -> HBITMAP {
        BitmapData bitmap;
        // Decoding runs before the lock is taken; only the object table needs it.
        if (!DecodeBmp(ResourceBytes(module, name, RT_BITMAP), &bitmap.surface)) return nullptr;
        auto lock = GdiLock();
        return static_cast<HBITMAP>(AddObject(Object{Kind::Bitmap, false, 0, std::move(bitmap)}));
    });
}

} // namespace platform::gdi
