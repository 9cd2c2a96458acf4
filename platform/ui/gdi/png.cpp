// Saving a picture as a PNG file (libpng's simplified interface).
#include "gdi/surface.h"

#include <png.h>

#include <cstring>

namespace platform::gdi {

// Writes a picture to disk by unpacking each 0x00RRGGBB pixel into red, green and blue bytes and
// handing them to libpng. A null path, an empty picture, a pixel count that does not match the
// size, an exception or a failed write gives false.
bool WritePng(const Surface& surface, const char* path) {
    if (!path || surface.width <= 0 || surface.height <= 0 ||
        surface.pixels.size() != static_cast<size_t>(surface.width) * surface.height)
        return false;
    try {
        std::vector<png_byte> rgb(surface.pixels.size() * 3);
        for (size_t i = 0; i < surface.pixels.size(); ++i) {
            uint32_t p = surface.pixels[i];
            rgb[i * 3] = static_cast<png_byte>(p >> 16);
            rgb[i * 3 + 1] = static_cast<png_byte>(p >> 8);
            rgb[i * 3 + 2] = static_cast<png_byte>(p);
        }
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(surface.width);
        image.height = static_cast<png_uint_32>(surface.height);
        image.format = PNG_FORMAT_RGB;
        // The second 0 is the row stride, which tells libpng that the rows are packed without
        // padding.
        bool ok = png_image_write_to_file(&image, path, 0, rgb.data(), 0, nullptr) != 0;
        png_image_free(&image);
        return ok;
    } catch (...) {
        return false;
    }
}

} // namespace platform::gdi
