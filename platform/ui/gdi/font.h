// Fonts: a face name matched through fontconfig, rendered with FreeType at one pixel size.
// Internal to the drawing side; callers hold the drawing lock (GdiLock).
#pragma once

#include "win32.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::gdi {

// What CreateFontA asks for.
struct FontRequest {
    int height = 0; // negative: character (em) height; positive: cell height; 0: default
    int weight = FW_NORMAL;
    bool italic = false;
    int pitchAndFamily = 0;
    std::string face;
};

// One rendered glyph: coverage 0..255, row-major; `left` and `top` place its top-left
// corner relative to the pen position on the baseline (top counts upwards).
struct Glyph {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int advance = 0;
    std::vector<uint8_t> coverage;
};

// Metrics in pixels, as GetTextMetricsA reports them.
struct FontMetrics {
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int weight = FW_NORMAL;
    int underlinePosition = 1; // pixels below the baseline
    int underlineThickness = 1;
    int strikeOutPosition = 0; // pixels above the baseline
};

struct FontFace {
    std::string family; // the family actually used
    FontMetrics metrics;
    // Renders (once) and returns the glyph for a code point.
    const Glyph& GlyphFor(uint32_t codepoint);

    struct Impl;
    std::shared_ptr<Impl> impl;
    std::unordered_map<uint32_t, Glyph> glyphs;
};

// Finds and opens the closest face; never null (without any usable font it draws boxes).
std::shared_ptr<FontFace> OpenFontFace(const FontRequest& request);

// Decodes one UTF-8 character at text[*at] (at most `length` bytes in all) and advances
// *at past it; a malformed byte decodes as U+FFFD and is consumed alone.
uint32_t DecodeUtf8(const char* text, size_t length, size_t* at);

} // namespace platform::gdi
