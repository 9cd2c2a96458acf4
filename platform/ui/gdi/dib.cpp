// Device-independent bitmap headers and rows.
#include "gdi/dib.h"

#include <bit>

namespace platform::gdi {
namespace {

constexpr uint32_t kRgb = 0;       // uncompressed
constexpr uint32_t kBitfields = 3; // uncompressed with channel masks
// Limits the width; the height may be twice this, since icon images state double their height.
constexpr int kMaxSide = 16384;

// Reads little-endian byte by byte, so `p` needs no alignment.
uint32_t U16(const uint8_t* p) {
    return p[0] | (p[1] << 8);
}
uint32_t U32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The value of `mask`'s bits in `pixel`, scaled to 0..255.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
    // A channel without a mask reads as 0. This also keeps a zero mask from the shift below, where
    // countr_zero would give 32, too far for a 32-bit value.
    if (!mask) return 0;
    int shift = std::countr_zero(mask);
    uint32_t bits = mask >> shift;
    uint32_t value = (pixel & mask) >> shift;
    // Scales with rounding: for a five-bit mask `bits` is 31, so a value of 16 gives (4080 + 15) /
    // 31 = 132, and 31 gives 255.
    return bits == 0xFF ? value : (value * 255 + bits / 2) / bits;
}

} // namespace

// Rounds the row up to whole 32-bit units. Five pixels of 24 bits are 120 bits, so (120 + 31) / 32
// = 4 units, or 16 bytes for 15 bytes of pixels.
size_t DibStride(int width, int bitsPerPixel) {
    return ((static_cast<size_t>(width) * bitsPerPixel + 31) / 32) * 4;
}

// Fields are filled in while parsing, so after a false result `dib` may be half written and must
// not be used. Pass a fresh Dib: masks and palette are not reset on every path.
bool ParseDib(const uint8_t* data, size_t size, Dib* dib) {
    if (!data || size < 12) return false;
    uint32_t headerSize = U32(data);
    if (headerSize == 12) {
        // The old core header: 16-bit sizes, palette entries of three bytes.
        dib->width = static_cast<int>(U16(data + 4));
        // The height is read as signed, but this header has no top-down form here, so a negative
        // one fails the final size check.
        dib->height = static_cast<int>(static_cast<int16_t>(U16(data + 6)));
        dib->bitsPerPixel = static_cast<int>(U16(data + 10));
        dib->bitfields = false;
        dib->topDown = false;
        if (dib->bitsPerPixel <= 8) {
            size_t colors = size_t{1} << dib->bitsPerPixel;
            if (12 + colors * 3 > size) return false;
            dib->palette.resize(colors);
            for (size_t i = 0; i < colors; ++i) {
                const uint8_t* e = data + 12 + i * 3;
                // Palette entries are stored blue, green, red and turned into 0x00RRGGBB.
                dib->palette[i] = (e[2] << 16) | (e[1] << 8) | e[0];
            }
            dib->bitsOffset = 12 + colors * 3;
        } else {
            dib->bitsOffset = 12;
        }
    } else {
        if (headerSize < 40 || headerSize > size) return false;
        dib->width = static_cast<int32_t>(U32(data + 4));
        int32_t height = static_cast<int32_t>(U32(data + 8));
        dib->bitsPerPixel = static_cast<int>(U16(data + 14));
        uint32_t compression = U32(data + 16);
        uint32_t used = U32(data + 32);
        // This value has no positive counterpart, so negating it below would overflow.
        if (height == INT32_MIN) return false;
        dib->topDown = height < 0;
        dib->height = height < 0 ? -height : height;
        if (compression != kRgb && compression != kBitfields) return false;
        dib->bitfields = compression == kBitfields;
        size_t offset = headerSize;
        if (dib->bitfields) {
            if (dib->bitsPerPixel != 16 && dib->bitsPerPixel != 32) return false;
            // The masks sit inside the larger headers, or follow the 40-byte one.
            const uint8_t* masks = data + 40;
            if (headerSize == 40) {
                if (size < 52) return false;
                offset = 52;
            }
            for (int i = 0; i < 3; ++i)
                dib->masks[i] = U32(masks + 4 * i);
            // Without an alpha mask Channel gives 0, so the decoded pixels carry alpha 0.
            dib->masks[3] = headerSize >= 56 ? U32(data + 52) : 0;
        } else if (dib->bitsPerPixel == 16) {
            // 16-bit pixels without stated masks hold five bits per channel, red highest.
            dib->masks[0] = 0x7C00;
            dib->masks[1] = 0x03E0;
            dib->masks[2] = 0x001F;
        }
        if (dib->bitsPerPixel <= 8) {
            // A count of 0 means the full palette, 16 entries at 4 bits. A shorter palette is
            // accepted, and ReadDibRows handles indexes beyond it.
            size_t colors = used ? used : size_t{1} << dib->bitsPerPixel;
            if (colors > 256 || offset + colors * 4 > size) return false;
            dib->palette.resize(colors);
            for (size_t i = 0; i < colors; ++i) {
                const uint8_t* e = data + offset + i * 4;
                dib->palette[i] = (e[2] << 16) | (e[1] << 8) | e[0];
            }
            offset += colors * 4;
        }
        dib->bitsOffset = offset;
    }
    // Depths are checked here for both header kinds, so an odd one such as 2 bits may get its
    // palette read first and is refused only now.
    switch (dib->bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    return dib->width > 0 && dib->height > 0 && dib->width <= kMaxSide &&
           dib->height <= 2 * kMaxSide;
}

// `rows` may be less than the header's height, as for an icon that states double its rows.
// `pixels` is not touched when the arguments are refused.
bool ReadDibRows(const Dib& dib, const uint8_t* bits, size_t available, int rows,
                 std::vector<uint32_t>* pixels) {
    size_t stride = DibStride(dib.width, dib.bitsPerPixel);
    if (rows <= 0 || rows > dib.height || !bits || stride * static_cast<size_t>(rows) > available)
        return false;
    pixels->assign(static_cast<size_t>(dib.width) * rows, 0);
    auto color = [&](uint32_t index) {
        // An index past the end of a short palette reads as black.
        return index < dib.palette.size() ? dib.palette[index] : 0u;
    };
    for (int y = 0; y < rows; ++y) {
        // Bottom-up rows are counted from `rows`, not from the header's height: with 16 rows,
        // output row 0 comes from stored row 15.
        const uint8_t* row = bits + stride * static_cast<size_t>(dib.topDown ? y : rows - 1 - y);
        uint32_t* out = pixels->data() + static_cast<size_t>(y) * dib.width;
        for (int x = 0; x < dib.width; ++x) {
            uint32_t p = 0;
            switch (dib.bitsPerPixel) {
            case 1:
                // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 5.
                p = color((row[x / 8] >> (7 - x % 8)) & 1);
                break;
            case 4:
                // Even pixels sit in the high half of the byte, so x = 3 is the low half of byte
                // 1.
                p = color((row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF);
                break;
            case 8:
                p = color(row[x]);
                break;
            case 16: {
                uint32_t v = U16(row + 2 * x);
                p = (Channel(v, dib.masks[0]) << 16) | (Channel(v, dib.masks[1]) << 8) |
                    Channel(v, dib.masks[2]);
                break;
            }
            case 24: {
                const uint8_t* b = row + 3 * x;
                p = (b[2] << 16) | (b[1] << 8) | b[0];
                break;
            }
            case 32: {
                uint32_t v = U32(row + 4 * x);
                if (dib.bitfields)
                    p = (Channel(v, dib.masks[3]) << 24) | (Channel(v, dib.masks[0]) << 16) |
                        (Channel(v, dib.masks[1]) << 8) | Channel(v, dib.masks[2]);
                else
                    p = v;
                // Without masks the stored bytes are blue, green, red, alpha, which read
                // little-endian are already 0xAARRGGBB.
                break;
            }
            }
            // Only 32-bit rows keep their stored alpha.
            out[x] = dib.bitsPerPixel == 32 ? p : p & 0xFFFFFF;
        }
    }
    return true;
}

} // namespace platform::gdi
