// Icons and cursors: .ico/.cur file images from the program's resources, the stock images,
// LoadIconA/LoadCursorA and DrawIconEx.
#include "gdi/dib.h"
#include "gdi/raster.h"
#include "gdi/resource_data.h"
#include "gdi/stock_images.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

namespace platform::gdi {
namespace {

// Built byte by byte, so it reads little-endian values at any alignment: bytes 20 00 (hex) give
// 32. The caller must have checked that two bytes are there.
uint32_t U16(const uint8_t* p) {
    return p[0] | (p[1] << 8);
}
// The top byte is widened to unsigned before the shift, because a byte of 0x80 or more shifted by
// 24 would not fit a signed int.
uint32_t U32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The 24-byte minimum covers more than the signature: Describe reads the width and height from
// bytes 16 to 23 with no length check of its own.
bool IsPng(std::span<const uint8_t> data) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return data.size() >= 24 && std::memcmp(data.data(), signature, 8) == 0;
}

// Uses libpng's simplified API: begin reads the header, the output format is chosen, then finish
// converts the pixels. The image is written only after everything has succeeded, so a failed
// decode leaves it as it was.
bool DecodePng(std::span<const uint8_t> data, Image* image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.data(), data.size())) return false;
    // The limit is checked between header and pixels, so a huge declared size is refused before
    // the buffer is allocated. At 1024 x 1024 the buffer takes 4 MB.
    if (png.width == 0 || png.height == 0 || png.width > 1024 || png.height > 1024) {
        png_image_free(&png);
        return false;
    }
    // Bytes B, G, R, A read as one little-endian word give 0xAARRGGBB.
    png.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> pixels(static_cast<size_t>(png.width) * png.height);
    // A row stride of 0 asks libpng for tightly packed rows, which matches a vector of exactly
    // width x height words.
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    image->width = static_cast<int>(png.width);
    image->height = static_cast<int>(png.height);
    image->pixels = std::move(pixels);
    return true;
}

// One image of an icon file: a bitmap header whose height counts the colour rows and the
// AND mask rows together, the colour rows, then the 1-bit mask (1 = transparent).
bool DecodeIconBitmap(std::span<const uint8_t> data, bool cursor, Image* image) {
    Dib dib;
    if (!ParseDib(data.data(), data.size(), &dib)) return false;
    // A 32 x 32 icon declares a height of 64 here, which becomes 32 rows. A height below 2 cannot
    // be halved and is kept.
    int height = dib.height >= 2 ? dib.height / 2 : dib.height;
    // The copy describes just the colour rows, bottom row first; the original keeps the doubled
    // height.
    Dib colour = dib;
    colour.height = height;
    colour.topDown = false;
    if (colour.bitsOffset >= data.size()) return false;
    std::vector<uint32_t> pixels;
    if (!ReadDibRows(colour, data.data() + colour.bitsOffset, data.size() - colour.bitsOffset,
                     height, &pixels))
        return false;
    // The mask follows the colour rows directly. For 32 x 32 at 4 bits, with rows padded to four
    // bytes, the colours take 16 x 32 = 512 bytes and the mask another 4 x 32 = 128.
    size_t maskAt = colour.bitsOffset + DibStride(dib.width, dib.bitsPerPixel) * height;
    size_t maskStride = DibStride(dib.width, 1);
    // When the data ends before a full mask, no pixel counts as masked and the picture comes out
    // opaque, unless it has its own alpha.
    bool hasMask = maskAt + maskStride * height <= data.size();
    // A 32-bit image with at least one non-zero alpha byte keeps its pixels untouched and ignores
    // the mask. If all alpha bytes are zero the image would be invisible, so the mask decides
    // instead.
    bool hasAlpha = false;
    if (dib.bitsPerPixel == 32)
        for (uint32_t p : pixels)
            hasAlpha |= (p >> 24) != 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < dib.width; ++x) {
            uint32_t& p = pixels[static_cast<size_t>(y) * dib.width + x];
            if (hasAlpha) continue;
            bool masked = false;
            if (hasMask) {
                // Mask rows are stored bottom first while y counts from the top, so y = 0 reads
                // row height - 1. The leftmost pixel is the highest bit: x = 10 is bit 5 of byte
                // 1.
                const uint8_t* row = data.data() + maskAt + maskStride * (height - 1 - y);
                masked = (row[x / 8] >> (7 - x % 8)) & 1;
            }
            // A cursor's masked pixels with colour invert the screen: drawn black instead.
            // In an icon they are left over from the editor and stay transparent.
            if (!masked)
                p = 0xFF000000u | (p & 0xFFFFFF);
            else
                p = cursor && (p & 0xFFFFFF) ? 0xFF000000u : 0;
        }
    }
    image->width = dib.width;
    image->height = height;
    image->pixels = std::move(pixels);
    return true;
}

bool DecodeIconImage(std::span<const uint8_t> data, bool cursor, Image* image) {
    return IsPng(data) ? DecodePng(data, image) : DecodeIconBitmap(data, cursor, image);
}

// One usable directory entry. The data is a view into the file's bytes, not a copy, so a candidate
// must not outlive them.
struct Candidate {
    std::span<const uint8_t> data;
    int width = 0;
    int height = 0;
    int bits = 0;
    POINT hotspot{0, 0};
};

// The size and colour depth an image really has, read from its own header.
bool Describe(Candidate* c) {
    if (IsPng(c->data)) {
        // The IHDR fields are big-endian, unlike the rest of the icon file, so U32 cannot read
        // them.
        const uint8_t* ihdr = c->data.data() + 16;
        c->width = static_cast<int>((ihdr[0] << 24) | (ihdr[1] << 16) | (ihdr[2] << 8) | ihdr[3]);
        c->height = static_cast<int>((ihdr[4] << 24) | (ihdr[5] << 16) | (ihdr[6] << 8) | ihdr[7]);
        // PNG images rank as 32-bit whatever their stored colour type, since DecodePng expands
        // them to BGRA.
        c->bits = 32;
        return true;
    }
    Dib dib;
    if (!ParseDib(c->data.data(), c->data.size(), &dib)) return false;
    c->width = dib.width;
    // Halved by the same rule as in DecodeIconBitmap, so the ranking sees the size that decoding
    // will produce.
    c->height = dib.height >= 2 ? dib.height / 2 : dib.height;
    c->bits = dib.bitsPerPixel;
    return true;
}

} // namespace

// Picks the best image by rank and falls back to the next one when decoding fails. Data too short
// for the 6-byte header, including an empty span, gives false.
bool DecodeIconFile(std::span<const uint8_t> bytes, Image* image) {
    if (bytes.size() < 6 || U16(bytes.data()) != 0) return false;
    uint32_t type = U16(bytes.data() + 2), count = U16(bytes.data() + 4);
    // Type 1 is an icon and 2 a cursor. The 16-byte entries must all fit: a count of 2 needs 6 +
    // 32 = 38 bytes.
    if ((type != 1 && type != 2) || count == 0 || 6 + size_t{count} * 16 > bytes.size())
        return false;
    std::vector<Candidate> candidates;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = bytes.data() + 6 + i * 16;
        uint32_t size = U32(entry + 8), offset = U32(entry + 12);
        // The offset is tested first so that the subtraction cannot wrap. A bad entry is skipped
        // and the others still get their chance.
        if (offset >= bytes.size() || size > bytes.size() - offset) continue;
        Candidate c;
        c.data = bytes.subspan(offset, size);
        // Cursor entries hold the hotspot in the two words that icon entries use for planes and
        // bit count.
        if (type == 2)
            c.hotspot = {static_cast<LONG>(U16(entry + 4)), static_cast<LONG>(U16(entry + 6))};
        if (Describe(&c)) candidates.push_back(c);
    }
    // Exactly 32 x 32 first, then the nearest size; among equals the most colours.
    auto rank = [](const Candidate& c) {
        bool exact = c.width == 32 && c.height == 32;
        // A 16 x 16 and a 48 x 48 image both lie 32 away, so depth decides between them; it is
        // negated because smaller ranks sort first. The stable sort leaves full ties in file
        // order.
        return std::make_tuple(!exact, std::abs(c.width - 32) + std::abs(c.height - 32), -c.bits);
    };
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const Candidate& a, const Candidate& b) { return rank(a) < rank(b); });
    for (const Candidate& c : candidates) {
        if (DecodeIconImage(c.data, type == 2, image)) {
            image->hotspot = c.hotspot;
            return true;
        }
    }
    return false;
}

namespace {

// Loaded icons and cursors are shared: the same resource gives the same handle.
std::map<std::tuple<uintptr_t, std::string, bool>, HICON>& LoadedImages() {
    static auto* loaded = new std::map<std::tuple<uintptr_t, std::string, bool>, HICON>;
    return *loaded;
}

// Integer ids become text such as "#5", and names are upper-cased so that "Main" and "MAIN" share
// one entry. An integer id must not be read as a pointer, hence the test first.
std::string NameKey(LPCSTR name) {
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
    std::string key(name);
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

HICON AddIcon(Image image) {
    return static_cast<HICON>(AddObject(Object{Kind::Icon, true, 0, IconData{std::move(image)}}));
}

// The cache is looked up under the lock, but loading and decoding run without it; it is taken
// again to add the object. A failure is not remembered, so a later call tries again.
HICON LoadShared(HMODULE module, LPCSTR name, bool cursor) {
    if (!name) return nullptr;
    auto key = std::make_tuple(reinterpret_cast<uintptr_t>(module), NameKey(name), cursor);
    {
        auto lock = GdiLock();
        auto it = LoadedImages().find(key);
        if (it != LoadedImages().end()) return it->second;
    }
    Image image;
    bool found = false;
    // Stock images apply only to integer ids without a module. An id that has no stock image still
    // goes on to the resource lookup.
    if (!module && IS_INTRESOURCE(name))
        found = StockImage(static_cast<int>(reinterpret_cast<uintptr_t>(name)), cursor, &image);
    if (!found)
        found = DecodeIconFile(
            ResourceBytes(module, name, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON), &image);
    if (!found) return nullptr;
    auto lock = GdiLock();
    HICON icon = AddIcon(std::move(image));
    LoadedImages().emplace(key, icon);
    return icon;
}

} // namespace

HICON LoadIconResource(HMODULE module, LPCSTR name) {
    return Guarded<HICON>(nullptr, [&] { return LoadShared(module, name, false); });
}

HCURSOR LoadCursorResource(HMODULE module, LPCSTR name) {
    return Guarded<HCURSOR>(nullptr, [&] { return LoadShared(module, name, true); });
}

// The pointer is used after the lock is released. That relies on icons staying in the table, as
// DestroyIcon and DeleteObject leave them, and on the table not moving its objects.
const Image* IconImage(HICON icon) {
    auto lock = GdiLock();
    auto* data = FindData<IconData>(icon, Kind::Icon);
    return data ? &data->image : nullptr;
}

} // namespace platform::gdi

using namespace platform::gdi;

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    return LoadIconResource(instance, name);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    return LoadCursorResource(instance, name);
}

BOOL WINAPI DestroyIcon(HICON icon) {
    // Every icon this layer hands out is shared with other callers, so it stays.
    auto lock = GdiLock();
    return FindObject(icon, Kind::Icon) ? TRUE : FALSE;
}

// Cursors are stored as Kind::Icon too, so the same check serves both.
BOOL WINAPI DestroyCursor(HCURSOR cursor) {
    return DestroyIcon(cursor);
}

BOOL WINAPI DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step,
                       HBRUSH flicker, UINT flags) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto lock = GdiLock();
        DcData* context = FindDc(dc);
        auto* data = FindData<IconData>(icon, Kind::Icon);
        if (!context || !data) return FALSE;
        const Image& image = data->image;
        if (image.width <= 0 || image.height <= 0) return TRUE;
        // A given size wins, then 32 if DI_DEFAULTSIZE is set, then the image's own size. Both
        // results are above zero, which the divisions below need.
        int w = width > 0 ? width : (flags & DI_DEFAULTSIZE) ? 32 : image.width;
        int h = height > 0 ? height : (flags & DI_DEFAULTSIZE) ? 32 : image.height;
        // The far corner is added in 64 bits and clamped, since x + w could overflow an int.
        RECT target =
            ToSurface(*context, {x, y, ClampLong(int64_t{x} + w), ClampLong(int64_t{y} + h)});
        RECT r = Intersect(target, context->clip);
        Surface& s = *context->surface;
        for (LONG sy = r.top; sy < r.bottom; ++sy) {
            // Nearest-neighbour scaling from the image to the requested size.
            int iy = static_cast<int>((int64_t{sy} - target.top) * image.height / h);
            for (LONG sx = r.left; sx < r.right; ++sx) {
                int ix = static_cast<int>((int64_t{sx} - target.left) * image.width / w);
                uint32_t p = image.pixels[static_cast<size_t>(iy) * image.width + ix];
                uint32_t& out = s.pixels[static_cast<size_t>(sy) * s.width + sx];
                // The image's top byte is its alpha and goes to Blend separately from the colour.
                out = Blend(out, p & 0xFFFFFF, p >> 24);
            }
        }
        return TRUE;
    });
}
