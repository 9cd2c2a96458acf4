// Font matching (fontconfig) and glyph rendering (FreeType, grey antialiasing, hinted),
// and CreateFontA.
#include "gdi/font.h"

#include "gdi/objects.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro, Clang through __has_feature; either one turns
// on the leak exemption in FontconfigReady.
#define GDI_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GDI_LEAK_CHECKED 1
#endif
#endif
#ifdef GDI_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>

namespace platform::gdi {

// Holds the FreeType state behind a FontFace and owns every face in it. `face` stays null when no
// font could be opened, and GlyphFor then draws boxes.
struct FontFace::Impl {
    FT_Face face = nullptr;
    // These two are set when bold or italic was asked for but the matched file has no such style;
    // GlyphFor then makes it from the plain outline.
    bool embolden = false;
    bool oblique = false;
    int pixels = 0; // em height
    // Kept at 1000 or below, so that FallbackFace can look for substitutes of the same weight.
    int weight = FW_NORMAL;
    // Faces opened for characters the main face lacks, by file.
    std::map<std::string, FT_Face> fallbacks;
    ~Impl() {
        if (face) FT_Done_Face(face);
        for (auto& [file, fallback] : fallbacks)
            FT_Done_Face(fallback);
    }
};

namespace {

// The library handle lives as long as the program.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library made = nullptr;
        // A failed start is remembered as null for the rest of the run and not tried again; fonts
        // are then opened without a face.
        if (FT_Init_FreeType(&made) != 0) made = nullptr;
        return made;
    }();
    return library;
}

// Loads the font configuration once. Its setup keeps a few blocks it never frees, which the
// leak checker would otherwise report at every exit.
bool FontconfigReady() {
    static const bool ready = [] {
#ifdef GDI_LEAK_CHECKED
        __lsan::ScopedDisabler unchecked;
#endif
        return FcInit() == FcTrue;
    }();
    return ready;
}

std::string Lower(std::string text) {
    // The cast matters: std::tolower is undefined for negative values, which a plain char holds
    // for bytes from 0x80 on.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Each list must hold four names, since Candidates walks exactly that many. The last is a generic
// alias that fontconfig resolves itself.
const char* const kSans[] = {"Liberation Sans", "Arimo", "DejaVu Sans", "sans-serif"};
const char* const kSerif[] = {"Liberation Serif", "Tinos", "DejaVu Serif", "serif"};
const char* const kMono[] = {"Liberation Mono", "Cousine", "DejaVu Sans Mono", "monospace"};

enum class Generic { Sans, Serif, Mono, None };

// The classic faces programs name, and the kind of face that stands in for each.
Generic ClassicFace(const std::string& lowered) {
    // Keys are lower case, so callers have to lower the name before looking it up.
    static const std::map<std::string, Generic> faces = {
        {"ms sans serif", Generic::Sans},    {"ms shell dlg", Generic::Sans},
        {"ms shell dlg 2", Generic::Sans},   {"microsoft sans serif", Generic::Sans},
        {"tahoma", Generic::Sans},           {"arial", Generic::Sans},
        {"helvetica", Generic::Sans},        {"verdana", Generic::Sans},
        {"segoe ui", Generic::Sans},         {"system", Generic::Sans},
        {"small fonts", Generic::Sans},      {"ms serif", Generic::Serif},
        {"times new roman", Generic::Serif}, {"times", Generic::Serif},
        {"courier new", Generic::Mono},      {"courier", Generic::Mono},
        {"fixedsys", Generic::Mono},         {"terminal", Generic::Mono},
        {"lucida console", Generic::Mono},
    };
    auto it = faces.find(lowered);
    return it == faces.end() ? Generic::None : it->second;
}

// The families to try, best first. A face that the table knows is used whatever the pitch
// asks for, as the platform ignores the pitch when the named face exists.
std::vector<std::string> Candidates(const FontRequest& request) {
    std::vector<std::string> families;
    Generic generic = ClassicFace(Lower(request.face));
    // A name from the table is not tried itself: asking for "Arial" goes straight to the sans
    // list. Other names are tried first, with a generic list behind them chosen by pitch and
    // family.
    if (generic == Generic::None) {
        if (!request.face.empty()) families.push_back(request.face);
        // The high four bits are the family and the low two the pitch. For example 0x12 is
        // variable pitch with FF_ROMAN (0x10), so the serif list follows.
        int family = request.pitchAndFamily & 0xF0;
        if ((request.pitchAndFamily & 0x3) == FIXED_PITCH || family == FF_MODERN)
            generic = Generic::Mono;
        else if (family == FF_ROMAN)
            generic = Generic::Serif;
        else
            generic = Generic::Sans;
    }
    const char* const* list = generic == Generic::Mono    ? kMono
                              : generic == Generic::Serif ? kSerif
                                                          : kSans;
    for (int i = 0; i < 4; ++i)
        families.emplace_back(list[i]);
    return families;
}

// The index is needed because one font collection file can hold several faces.
struct Match {
    std::string file;
    int index = 0;
};

// Completes the pattern with the configuration's defaults and gives the best match's file
// and face index. Takes the pattern and destroys it.
bool MatchFile(FcPattern* pattern, Match* match) {
    // Both substitutions have to come before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found) return false;
    FcChar8* file = nullptr;
    int index = 0;
    bool ok = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file;
    if (ok) {
        FcPatternGetInteger(found, FC_INDEX, 0, &index);
        // `file` points into `found`, so the name is copied before that pattern is destroyed. A
        // match without an index keeps 0.
        match->file = reinterpret_cast<const char*>(file);
        match->index = index;
    }
    FcPatternDestroy(found);
    return ok;
}

bool FindFontFile(const FontRequest& request, Match* match) {
    if (!FontconfigReady()) return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    // Order counts: fontconfig prefers families added earlier. It answers with the nearest font it
    // has, so a match does not mean that one of these families is installed.
    for (const std::string& family : Candidates(request))
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Weight 0 means "don't care" and becomes normal (400). Fontconfig has its own weight scale,
    // hence the conversion below.
    int weight = request.weight <= 0 ? FW_NORMAL : std::min(request.weight, 1000);
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Asks for outline fonts, because the face is later set to an arbitrary pixel size.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    return MatchFile(pattern, match);
}

// A face at the same size that has `codepoint`, for characters the chosen face lacks.
FT_Face FallbackFace(FontFace::Impl& impl, uint32_t codepoint) {
    if (!FontconfigReady() || !Library()) return nullptr;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* chars = FcCharSetCreate();
    // Either of the two may have been created without the other, so each is released separately.
    if (!pattern || !chars) {
        if (pattern) FcPatternDestroy(pattern);
        if (chars) FcCharSetDestroy(chars);
        return nullptr;
    }
    FcCharSetAddChar(chars, codepoint);
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    // The pattern keeps its own hold on the set, so this reference can go.
    FcCharSetDestroy(chars);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(impl.weight));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    Match match;
    if (!MatchFile(pattern, &match)) return nullptr;
    // File and index together name a face, so many missing characters found in one font share a
    // single open face.
    const std::string key = match.file + "#" + std::to_string(match.index);
    FT_Face face = nullptr;
    auto it = impl.fallbacks.find(key);
    if (it != impl.fallbacks.end()) {
        face = it->second;
    } else if (FT_New_Face(Library(), match.file.c_str(), match.index, &face) == 0) {
        // Set to the main face's em size, so that substituted characters fit the rest of the line.
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(impl.pixels));
        impl.fallbacks.emplace(key, face);
    } else {
        face = nullptr;
    }
    // The nearest match may still lack the character, so the face is asked itself. It stays in
    // `fallbacks` either way and is owned there, not by the caller.
    return face && FT_Get_Char_Index(face, codepoint) ? face : nullptr;
}

int RoundUp(double value) {
    // The small subtraction absorbs floating-point noise: 13.0000000001 gives 13 instead of 14.
    return static_cast<int>(std::ceil(value - 1e-9));
}

// Call this last when opening a face: it measures letters through GlyphFor, which needs the pixel
// size and the bold and italic flags in place. `cellHeight` is 0 when the request gave an em
// height.
void ComputeMetrics(FontFace& font, const FontRequest& request, int cellHeight) {
    FT_Face face = font.impl->face;
    FontMetrics& m = font.metrics;
    int pixels = font.impl->pixels;
    // The em size is a divisor here; faces that state 0 are treated as having 2048 units.
    double upem = face->units_per_EM ? face->units_per_EM : 2048;
    double scale = pixels / upem;
    // FreeType gives the descender as negative below the baseline, so it is negated to a depth.
    double winAscent = face->ascender, winDescent = -face->descender;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks an absent OS/2 table with version 0xFFFF. Without usable values there, the
    // face's own ascender and descender stay in use.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        winAscent = os2->usWinAscent;
        winDescent = os2->usWinDescent;
    }
    if (cellHeight > 0) {
        m.ascent = static_cast<int>(std::lround(cellHeight * winAscent / (winAscent + winDescent)));
        // The descent is the remainder, so the two add up to the requested cell exactly. With 1854
        // units up and 434 down, a cell of 16 gives 12.97, rounded to 13, and leaves 3.
        m.descent = cellHeight - m.ascent;
    } else {
        // Each part is rounded up separately. At 13 pixels per 2048 units, 1854 up and 434 down
        // give 12 and 3, so the internal leading below is 15 - 13 = 2.
        m.ascent = RoundUp(winAscent * scale);
        m.descent = RoundUp(winDescent * scale);
    }
    m.internalLeading = std::max(0, m.ascent + m.descent - pixels);
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    if (hhea) {
        double line = hhea->Ascender - hhea->Descender + hhea->Line_Gap;
        // The extra line spacing is what the hhea line height has beyond ascent and descent; a
        // smaller line height counts as 0.
        m.externalLeading =
            std::max(0, static_cast<int>(std::lround((line - winAscent - winDescent) * scale)));
    }
    m.weight = request.weight <= 0 ? FW_NORMAL : request.weight;
    // FreeType's position is negative below the baseline; here it becomes a distance downwards. At
    // least one pixel keeps the line off the baseline at small sizes.
    m.underlinePosition =
        std::max(1, static_cast<int>(std::lround(-face->underline_position * scale)));
    m.underlineThickness =
        std::max(1, static_cast<int>(std::lround(face->underline_thickness * scale)));
    // Without a usable value from the font, the line goes a third of the ascent up.
    m.strikeOutPosition = os2 && os2->version != 0xFFFF && os2->yStrikeoutPosition > 0
                              ? static_cast<int>(std::lround(os2->yStrikeoutPosition * scale))
                              : m.ascent / 3;
    m.maxCharWidth = RoundUp(face->max_advance_width * scale);
    // The average of the letters A..Z and a..z, rounded: the width dialog units are built on.
    int sum = 0;
    // As a side effect this renders all 52 letters into the glyph cache.
    for (char c = 'A'; c <= 'Z'; ++c)
        sum += font.GlyphFor(static_cast<uint32_t>(c)).advance;
    for (char c = 'a'; c <= 'z'; ++c)
        sum += font.GlyphFor(static_cast<uint32_t>(c)).advance;
    // Adding half the divisor rounds to the nearest pixel: a sum of 340 gives 366 / 52 = 7.
    m.aveCharWidth = (sum + 26) / 52;
}

// Metrics for a face drawn with boxes when no font could be opened.
void FallbackMetrics(FontFace& font, const FontRequest& request, int pixels) {
    FontMetrics& m = font.metrics;
    // For 12 pixels this gives an ascent of 52 / 5 = 10 and a descent of 3. The total of 13 is one
    // more than asked, which is the internal leading of 1.
    m.ascent = (pixels * 4 + 4) / 5;
    m.descent = pixels - m.ascent + 1;
    m.internalLeading = 1;
    m.aveCharWidth = std::max(1, pixels / 2);
    m.maxCharWidth = pixels;
    m.weight = request.weight <= 0 ? FW_NORMAL : request.weight;
    m.strikeOutPosition = m.ascent / 3;
}

std::string CacheKey(const FontRequest& r) {
    // Built from the request as given, so heights 0 and -12 get separate entries though they open
    // alike. The name comes last, so a slash in it cannot be mistaken for a separator between the
    // numbers.
    return std::to_string(r.height) + "/" + std::to_string(r.weight) + "/" +
           std::to_string(r.italic) + "/" + std::to_string(r.pitchAndFamily) + "/" + Lower(r.face);
}

std::shared_ptr<FontFace> OpenUncached(const FontRequest& request) {
    auto font = std::make_shared<FontFace>();
    font->impl = std::make_shared<FontFace::Impl>();
    // A negative height asks for the em height, a positive one for the whole cell. 0 stands for an
    // em height of 12 pixels.
    int requested = request.height == 0 ? -12 : request.height;
    // Besides limiting the size, this keeps std::abs away from the smallest int, which it cannot
    // negate.
    requested = std::clamp(requested, -1000, 1000);
    int pixels = std::max(1, std::abs(requested));
    Match match;
    FT_Library library = Library();
    FT_Face face = nullptr;
    // Any failed step, whether the library, the match or opening the file, leads to the branch
    // without a face.
    if (library && FindFontFile(request, &match) &&
        FT_New_Face(library, match.file.c_str(), match.index, &face) == 0) {
        font->impl->face = face;
        font->family = face->family_name ? face->family_name : "";
        double upem = face->units_per_EM ? face->units_per_EM : 2048;
        if (requested > 0) {
            // A positive height is the cell: ascent plus descent.
            double cell = -face->descender + face->ascender;
            const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
            if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
                cell = os2->usWinAscent + os2->usWinDescent;
            // Converts the cell to an em size: 16 pixels, with 2048 units per em and a cell of
            // 2288 units, give 14.32, rounded to 14.
            pixels = std::max(1, static_cast<int>(std::lround(requested * upem / cell)));
        }
        font->impl->pixels = pixels;
        font->impl->weight = request.weight <= 0 ? FW_NORMAL : std::min(request.weight, 1000);
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
        // Bold is made artificially only from weight 600 up, and only if the file is not already
        // bold.
        font->impl->embolden = request.weight >= 600 && !(face->style_flags & FT_STYLE_FLAG_BOLD);
        font->impl->oblique = request.italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
        ComputeMetrics(*font, request, requested > 0 ? requested : 0);
    } else {
        // GlyphFor sizes its boxes by this value and by the ascent set next.
        font->impl->pixels = pixels;
        FallbackMetrics(*font, request, pixels);
    }
    return font;
}

} // namespace

// Each character is rendered once and then served from `glyphs`, boxes included.
const Glyph& FontFace::GlyphFor(uint32_t codepoint) {
    auto it = glyphs.find(codepoint);
    if (it != glyphs.end()) return it->second;
    Glyph glyph;
    FT_Face face = impl->face;
    // ASCII skips the search for a substitute. If no other font has the character either, the main
    // face is kept and draws its missing-character glyph.
    if (face && codepoint >= 0x80 && FT_Get_Char_Index(face, codepoint) == 0)
        if (FT_Face fallback = FallbackFace(*impl, codepoint)) face = fallback;
    if (codepoint < 0x20 || codepoint == 0x7F) {
        // Control characters take no room and draw nothing.
    } else if (face &&
               FT_Load_Char(face, codepoint, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) == 0) {
        FT_GlyphSlot slot = face->glyph;
        // Slanting and thickening change the outline, so they must come before rendering.
        // Thickening can also widen the advance, which is therefore read afterwards.
        if (impl->oblique) FT_GlyphSlot_Oblique(slot);
        if (impl->embolden) FT_GlyphSlot_Embolden(slot);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bitmap = slot->bitmap;
            glyph.left = slot->bitmap_left;
            glyph.top = slot->bitmap_top;
            glyph.width = static_cast<int>(bitmap.width);
            glyph.height = static_cast<int>(bitmap.rows);
            glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
            for (int y = 0; y < glyph.height; ++y) {
                // Rows are copied one at a time because `pitch`, the distance between them in the
                // buffer, may be larger than the width.
                const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
                std::copy_n(row, glyph.width,
                            glyph.coverage.begin() + static_cast<size_t>(y) * glyph.width);
            }
        }
        // The advance is in 64ths of a pixel and is rounded to the nearest: 480 (7.5 pixels) gives
        // 512 >> 6 = 8. It counts even when rendering failed and the glyph has no pixels.
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    } else {
        // No font: an outlined box per character.
        int w = std::max(1, impl->pixels / 2 - 1), h = std::max(1, metrics.ascent);
        glyph.left = 1;
        glyph.top = h;
        glyph.width = w;
        glyph.height = h;
        glyph.coverage.assign(static_cast<size_t>(w) * h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                    glyph.coverage[static_cast<size_t>(y) * w + x] = 255;
        glyph.advance = w + 2;
    }
    return glyphs.emplace(codepoint, std::move(glyph)).first->second;
}

std::shared_ptr<FontFace> OpenFontFace(const FontRequest& request) {
    // Entries are not removed, and the map itself is never destroyed, so its faces are not closed
    // during program exit. There is no locking here; CreateFontA calls this while holding the GDI
    // lock.
    static auto* cache = new std::map<std::string, std::shared_ptr<FontFace>>;
    std::string key = CacheKey(request);
    auto it = cache->find(key);
    if (it != cache->end()) return it->second;
    auto font = OpenUncached(request);
    // A font that could not be opened is stored too, so the same request keeps getting boxes
    // without another search.
    cache->emplace(key, font);
    return font;
}

// `*at` must be below `length`. Each call moves it on by at least one byte, so a loop over the
// text ends; malformed input gives U+FFFD and moves just one byte, so decoding resumes at the
// next.
uint32_t DecodeUtf8(const char* text, size_t length, size_t* at) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    size_t i = *at;
    unsigned char lead = byte(i);
    int extra = lead < 0x80             ? 0
                : (lead & 0xE0) == 0xC0 ? 1
                : (lead & 0xF0) == 0xE0 ? 2
                : (lead & 0xF8) == 0xF0 ? 3
                                        : -1;
    if (extra == 0) {
        *at = i + 1;
        return lead;
    }
    // Covers stray continuation bytes, impossible leads and sequences cut off by the end: a
    // three-byte lead at 4 in a text of 6 would need byte 6.
    if (extra < 0 || i + static_cast<size_t>(extra) >= length) {
        *at = i + 1;
        return 0xFFFD;
    }
    // Keeps the lead's payload bits: five, four or three for one, two or three further bytes. For
    // E2 82 AC the code grows from 0x2 to 0x82 to 0x20AC.
    uint32_t code = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            *at = i + 1;
            return 0xFFFD;
        }
        code = (code << 6) | (next & 0x3F);
    }
    static const uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    // Rejects values written with more bytes than needed (C0 80 would give 0, below 0x80), values
    // beyond Unicode's range and surrogate halves.
    if (code < minimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        *at = i + 1;
        return 0xFFFD;
    }
    *at = i + 1 + extra;
    return code;
}

std::string FontFamily(HFONT font) {
    auto lock = GdiLock();
    auto* data = FindData<FontData>(font, Kind::Font);
    // This is the name of the face that was opened, which can differ from the one asked for. It is
    // empty for an invalid handle.
    return data && data->face ? data->face->family : std::string();
}

HFONT DefaultGuiFont() {
    auto lock = GdiLock();
    return static_cast<HFONT>(StockObject(DEFAULT_GUI_FONT));
}

} // namespace platform::gdi

using namespace platform::gdi;

// Only height, weight, italic, underline, strikeout, pitch with family and the face name have an
// effect; the remaining arguments are ignored.
HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                         DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                         DWORD pitchAndFamily, LPCSTR faceName) {
    return Guarded<HFONT>(nullptr, [&] {
        FontRequest request;
        request.height = height;
        request.weight = weight;
        request.italic = italic != 0;
        request.pitchAndFamily = static_cast<int>(pitchAndFamily & 0xFF);
        // Reads at most 31 characters, so a longer name is cut. A null name leaves the choice to
        // pitch and family.
        if (faceName) request.face.assign(faceName, strnlen(faceName, LF_FACESIZE - 1));
        // Taken before OpenFontFace because the lock has to cover the shared face cache as well as
        // the object table.
        auto lock = GdiLock();
        // Underline and strikeout belong to the handle, not to the face, since fonts that differ
        // only in these share one cached FontFace.
        FontData data{OpenFontFace(request), underline != 0, strikeOut != 0};
        return static_cast<HFONT>(AddObject(Object{Kind::Font, false, 0, std::move(data)}));
    });
}
