// Reading device-independent bitmaps: the header, palette and pixel rows that BMP files,
// bitmap resources and icon images share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::gdi {

struct Dib {
    int width = 0;
    int height = 0; // rows as the header states them (icon images state twice the height)
    bool topDown = false;
    int bitsPerPixel = 0;
    bool bitfields = false;
    uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    std::vector<uint32_t> palette;    // 0x00RRGGBB
    size_t bitsOffset = 0;            // where the rows start when they follow the palette
};

// Bytes in one stored row of `width` pixels at `bitsPerPixel` (rows are padded to 4 bytes).
size_t DibStride(int width, int bitsPerPixel);

// Parses the header at `data` (uncompressed 1, 4, 8, 16, 24 or 32 bits per pixel, at most
// 16384 pixels a side). False for anything else or a header that runs past `size`.
bool ParseDib(const uint8_t* data, size_t size, Dib* dib);

// Reads `rows` rows of `dib.width` pixels starting at `bits` (stored bottom-up unless the
// header says top-down) into 0xAARRGGBB pixels, top row first. Alpha is the stored alpha
// for 32-bit rows and 0 otherwise. False if the rows run past `available` bytes.
bool ReadDibRows(const Dib& dib, const uint8_t* bits, size_t available, int rows,
                 std::vector<uint32_t>* pixels);

} // namespace platform::gdi
