// Reading image resources of the program.
#pragma once

#include "gdi/surface.h"

#include <span>

namespace platform::gdi {

// The bytes of a resource (empty when there is none).
std::span<const uint8_t> ResourceBytes(HMODULE module, LPCSTR name, LPCSTR type);

// Decodes a BMP file image, or a bitmap header followed by its palette and rows.
bool DecodeBmp(std::span<const uint8_t> bytes, Surface* surface);

// Decodes an .ico or .cur file image, choosing the 32 x 32 image with the most colours
// (else the one closest to 32 x 32). Cursors keep their hot spot.
bool DecodeIconFile(std::span<const uint8_t> bytes, Image* image);

} // namespace platform::gdi
