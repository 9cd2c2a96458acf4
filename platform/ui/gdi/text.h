// Laying out and drawing one line of text, shared by ExtTextOutA and DrawTextA.
// Callers hold the drawing lock.
#pragma once

#include "gdi/font.h"
#include "gdi/objects.h"

#include <vector>

namespace platform::gdi {

// One character of a line: its code point, where it starts in the source bytes, its advance
// and whether it carries a mnemonic underline.
struct TextChar {
    uint32_t code = 0;
    size_t offset = 0;
    int advance = 0;
    bool underlined = false;
};

// The font selected into a device context (the system font when none is).
FontData& CurrentFont(DcData& dc);

// Decodes bytes into characters with their advances in `font`.
std::vector<TextChar> Shape(FontFace& font, const char* text, size_t length);

int RunWidth(const std::vector<TextChar>& run, size_t begin, size_t end);

// Draws characters [begin, end) of `run` with the top of the line at logical (x, y), clipped
// to `clip` (surface pixels). With the background mode OPAQUE the line's cell is filled with
// the background colour first.
void DrawRun(DcData& dc, FontData& font, int64_t x, int64_t y, const std::vector<TextChar>& run,
             size_t begin, size_t end, const RECT& clip);

} // namespace platform::gdi
