// Draws the program's pictures and writes them as the files the resource list embeds:
//   banner.bmp  353 x 129, 24 bits per pixel: the add-on's name over an evening landscape
//   main.ico    the program icon, 32 x 32 in 16 colours and in 256 colours
//   link.cur    the link cursor, a 32 x 32 monochrome pointing hand, hot spot (6, 0)
// and, into the desktop folder, the icon the desktop's menus show, drawn afresh at each size:
//   icons/brannock-patch-N.png   N x N, 32-bit RGBA, for N = 16, 32, 48, 64, 128, 256
//
//   draw_images OUTPUT_FOLDER DESKTOP_FOLDER
//
// The text of the banner is set with FreeType in the bold and book faces that fontconfig
// finds for "DejaVu Sans". The files are committed; run this again after changing it.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};

Color Hex(uint32_t rgb, double a = 1) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
}

Color Mix(Color x, Color y, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
}

// Paints `top` over `bottom` with top's alpha.
Color Over(Color bottom, Color top) {
    Color out = Mix(bottom, top, top.a);
    out.a = bottom.a + top.a * (1 - bottom.a);
    return out;
}

struct Canvas {
    int width, height;
    std::vector<Color> pixels;
    Canvas(int w, int h, Color fill = {0, 0, 0, 0}) : width(w), height(h), pixels(w * h, fill) {}
    Color& at(int x, int y) { return pixels[y * width + x]; }
};

// Fills every pixel with the average of shade() over a 4 x 4 grid inside it, so edges of
// shapes come out smooth.
void ShadeSupersampled(Canvas& canvas, const std::function<Color(double, double)>& shade) {
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            Color sum{0, 0, 0, 0};
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const Color c = shade(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                }
            Color& out = canvas.at(x, y);
            out = sum.a > 0 ? Color{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / 16}
                            : Color{0, 0, 0, 0};
        }
}

// ---- the evening landscape shared by banner and icon ----

// Height of a mountain ridge at x: a few sines of different lengths.
double Ridge(double x, double base, double amplitude, double phase) {
    return base - amplitude * (0.55 * std::sin(x * 0.021 + phase) +
                               0.30 * std::sin(x * 0.053 + 2.1 * phase) +
                               0.15 * std::sin(x * 0.117 + 0.7 + phase));
}

Color Sky(double y, double horizon) {
    const Color top = Hex(0x0e1d3a), middle = Hex(0x33507f), glow = Hex(0xe39a55);
    const double t = y / horizon;
    return t < 0.55 ? Mix(top, middle, t / 0.55) : Mix(middle, glow, (t - 0.55) / 0.45);
}

uint32_t Noise(uint32_t n) {
    n = (n << 13) ^ n;
    return n * (n * n * 15731u + 789221u) + 1376312589u;
}

Color Landscape(double x, double y, double width, double height) {
    const double scale = height / 129.0;
    const double horizon = height * 0.78;
    Color c = Sky(y, horizon);

    // A few faint stars in the upper sky.
    const int cx = static_cast<int>(x / (3 * scale)), cy = static_cast<int>(y / (3 * scale));
    if (y < height * 0.35 && Noise(cx * 7919u + cy * 104729u) % 97 == 0)
        c = Mix(c, Hex(0xffffff), 0.35 * (1 - y / (height * 0.35)));

    // The setting sun and its glow.
    const double sunX = width * 0.78, sunY = horizon - 6 * scale, sunR = 22 * scale;
    const double d = std::hypot(x - sunX, y - sunY);
    c = Mix(c, Hex(0xffc47a),
            0.45 * std::exp(-std::pow((d - sunR) / (30 * scale), 2)) * (d > sunR ? 1 : 0));
    if (d < sunR) c = Mix(Hex(0xffe2a8), Hex(0xffb25e), (y - (sunY - sunR)) / (2 * sunR));

    // Three ranges of mountains, nearer ones darker.
    const std::array<Color, 3> ranges = {Hex(0x4b4f7a), Hex(0x2b2f52), Hex(0x161a33)};
    const std::array<double, 3> bases = {horizon - 4 * scale, horizon + 8 * scale,
                                         horizon + 22 * scale};
    const std::array<double, 3> heights = {20 * scale, 16 * scale, 12 * scale};
    for (int i = 0; i < 3; ++i)
        if (y > Ridge(x / scale, bases[i], heights[i], 1.3 * i + 0.4)) c = ranges[i];
    return c;
}

// ---- text ----

struct Font {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Font() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

std::string FindFontFile(const char* pattern) {
    std::string file;
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    FcConfigSubstitute(config, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result;
    if (FcPattern* match = FcFontMatch(config, wanted, &result)) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(wanted);
    FcConfigDestroy(config);
    return file;
}

bool OpenFont(Font& font, const char* pattern, int pixels) {
    const std::string file = FindFontFile(pattern);
    if (file.empty() || FT_Init_FreeType(&font.library) ||
        FT_New_Face(font.library, file.c_str(), 0, &font.face) ||
        FT_Set_Pixel_Sizes(font.face, 0, pixels)) {
        std::cerr << "draw_images: no font for " << pattern << "\n";
        return false;
    }
    return true;
}

int TextWidth(Font& font, const std::string& text) {
    int width = 0;
    for (unsigned char ch : text)
        if (!FT_Load_Char(font.face, ch, FT_LOAD_DEFAULT)) width += font.face->glyph->advance.x;
    return width >> 6;
}

// Draws text with its baseline starting at (x, y), blending colour by the glyphs' coverage.
void DrawText(Canvas& canvas, Font& font, const std::string& text, int x, int y, Color color) {
    for (unsigned char ch : text) {
        if (FT_Load_Char(font.face, ch, FT_LOAD_RENDER)) continue;
        const FT_GlyphSlot g = font.face->glyph;
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                const int px = x + g->bitmap_left + static_cast<int>(col);
                const int py = y - g->bitmap_top + static_cast<int>(row);
                if (px < 0 || py < 0 || px >= canvas.width || py >= canvas.height) continue;
                Color top = color;
                top.a *= g->bitmap.buffer[row * g->bitmap.pitch + col] / 255.0;
                canvas.at(px, py) = Over(canvas.at(px, py), top);
            }
        x += g->advance.x >> 6;
    }
}

// Text with a soft dark shadow below and to the right of it.
void DrawShadowedText(Canvas& canvas, Font& font, const std::string& text, int x, int y,
                      Color color) {
    for (int dy = 1; dy <= 3; ++dy)
        DrawText(canvas, font, text, x + dy, y + dy, Hex(0x000000, 0.22));
    DrawText(canvas, font, text, x, y, color);
}

// ---- file writers ----

void Put16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 255);
    out += static_cast<char>((v >> 8) & 255);
}
void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

uint8_t Byte(double v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        std::cerr << "draw_images: cannot write " << path << "\n";
        return false;
    }
    return true;
}

void PutInfoHeader(std::string& out, int width, int height, int bits, uint32_t imageSize,
                   uint32_t colors) {
    Put32(out, 40);
    Put32(out, width);
    Put32(out, height);
    Put16(out, 1);
    Put16(out, bits);
    Put32(out, 0); // no compression
    Put32(out, imageSize);
    Put32(out, 2835); // 72 dots per inch
    Put32(out, 2835);
    Put32(out, colors);
    Put32(out, 0);
}

// A bottom-up 24-bit BMP file.
std::string Bmp24(Canvas& canvas) {
    const int stride = (canvas.width * 3 + 3) & ~3;
    const uint32_t imageSize = stride * canvas.height;
    std::string out = "BM";
    Put32(out, 14 + 40 + imageSize);
    Put32(out, 0);
    Put32(out, 14 + 40);
    PutInfoHeader(out, canvas.width, canvas.height, 24, imageSize, 0);
    for (int y = canvas.height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < canvas.width; ++x) {
            const Color c = canvas.at(x, y);
            row += static_cast<char>(Byte(c.b));
            row += static_cast<char>(Byte(c.g));
            row += static_cast<char>(Byte(c.r));
        }
        row.resize(stride, '\0');
        out += row;
    }
    return out;
}

using Palette = std::vector<std::array<uint8_t, 3>>;

Palette Vga16() {
    return {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
            {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
            {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
            {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
}

// A 6 x 6 x 6 colour cube and 40 greys.
Palette Cube256() {
    Palette p;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p.push_back({static_cast<uint8_t>(r * 51), static_cast<uint8_t>(g * 51),
                             static_cast<uint8_t>(b * 51)});
    for (int i = 0; i < 40; ++i) {
        const uint8_t v = static_cast<uint8_t>(3 + i * 252 / 39);
        p.push_back({v, v, v});
    }
    return p;
}

int Nearest(const Palette& palette, Color c) {
    int best = 0;
    double bestDistance = 1e9;
    for (size_t i = 0; i < palette.size(); ++i) {
        const double dr = palette[i][0] - Byte(c.r), dg = palette[i][1] - Byte(c.g),
                     db = palette[i][2] - Byte(c.b);
        const double distance = 0.30 * dr * dr + 0.59 * dg * dg + 0.11 * db * db;
        if (distance < bestDistance) bestDistance = distance, best = static_cast<int>(i);
    }
    return best;
}

// One icon or cursor image: header, palette, colour bits and the AND mask (1 = transparent).
std::string IconImage(Canvas& canvas, const Palette& palette, int bits) {
    const int w = canvas.width, h = canvas.height;
    const int colorStride = ((w * bits + 31) / 32) * 4, maskStride = ((w + 31) / 32) * 4;
    std::string out;
    PutInfoHeader(out, w, 2 * h, bits, (colorStride + maskStride) * h, 0);
    for (const auto& entry : palette) {
        out += static_cast<char>(entry[2]);
        out += static_cast<char>(entry[1]);
        out += static_cast<char>(entry[0]);
        out += '\0';
    }
    for (int y = h - 1; y >= 0; --y) {
        std::string row(colorStride, '\0');
        for (int x = 0; x < w; ++x) {
            const Color c = canvas.at(x, y);
            const int index = c.a < 0.5 ? 0 : Nearest(palette, c);
            const int bit = x * bits;
            row[bit / 8] = static_cast<char>(row[bit / 8] | (index << (8 - bits - bit % 8)));
        }
        out += row;
    }
    for (int y = h - 1; y >= 0; --y) {
        std::string row(maskStride, '\0');
        for (int x = 0; x < w; ++x)
            if (canvas.at(x, y).a < 0.5)
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        out += row;
    }
    return out;
}

// ---- the pictures ----

bool DrawBanner(const std::string& folder) {
    Canvas banner(353, 129);
    ShadeSupersampled(banner, [](double x, double y) { return Landscape(x, y, 353, 129); });

    Font title, subtitle;
    if (!OpenFont(title, "DejaVu Sans:bold", 29) || !OpenFont(subtitle, "DejaVu Sans:book", 15))
        return false;
    DrawShadowedText(banner, title, "Brannock Scripts", 18, 46, Hex(0xffffff));
    const int titleWidth = TextWidth(title, "Brannock Scripts");
    // A thin rule under the title that fades out to the right.
    for (int x = 18; x < 18 + titleWidth; ++x) {
        const double fade = 1 - static_cast<double>(x - 18) / titleWidth;
        for (int y = 54; y < 56; ++y)
            banner.at(x, y) = Over(banner.at(x, y), Hex(0xffc47a, 0.85 * fade));
    }
    DrawShadowedText(banner, subtitle, "v1.01 Patch", 20, 76, Hex(0xffd9a0));
    return WriteFile(folder + "/banner.bmp", Bmp24(banner));
}

// A rounded tile with a sun setting behind two peaks. The flat form uses only colours of
// the standard 16-colour palette, so the 16-colour image keeps its shapes.
Color IconShade(double x, double y, bool flat) {
    const double inset = 1.5, radius = 6, size = 32;
    const double qx = std::max({inset + radius - x, x - (size - inset - radius), 0.0});
    const double qy = std::max({inset + radius - y, y - (size - inset - radius), 0.0});
    const double outside = std::hypot(qx, qy) - radius;
    if (outside > 0) return {0, 0, 0, 0};
    if (outside > -1.3) return flat ? Hex(0x000000) : Hex(0x0a1428);

    Color c = flat ? (y < 19 ? Hex(0x000080) : Hex(0x008080)) : Sky(y - 2, 24);
    if (std::hypot(x - 21, y - 14) < 6)
        c = flat ? Hex(0xffff00) : Mix(Hex(0xffe2a8), Hex(0xffa850), (y - 8) / 12);
    if (y > 10 + std::abs(x - 11) * 1.05) c = flat ? Hex(0xc0c0c0) : Hex(0x5a5f8e);
    if (y > 15 + std::abs(x - 24) * 0.85) c = flat ? Hex(0x808080) : Hex(0x2b2f52);
    if (y > 25.5) c = flat ? Hex(0x000080) : Hex(0x161a33);
    return c;
}

// The image's own colours when there are at most 256 of them (rounded to 5 bits a
// channel), else a colour cube.
Palette ImagePalette(Canvas& canvas) {
    Palette palette;
    for (const Color& c : canvas.pixels) {
        if (c.a < 0.5) continue;
        const std::array<uint8_t, 3> rgb = {static_cast<uint8_t>(Byte(c.r) & 0xF8),
                                            static_cast<uint8_t>(Byte(c.g) & 0xF8),
                                            static_cast<uint8_t>(Byte(c.b) & 0xF8)};
        if (std::find(palette.begin(), palette.end(), rgb) == palette.end()) palette.push_back(rgb);
    }
    if (palette.size() > 256) return Cube256();
    palette.resize(256, {0, 0, 0});
    return palette;
}

bool DrawIcon(const std::string& folder) {
    Canvas flat(32, 32), smooth(32, 32);
    ShadeSupersampled(flat, [](double x, double y) { return IconShade(x, y, true); });
    ShadeSupersampled(smooth, [](double x, double y) { return IconShade(x, y, false); });
    const std::string image16 = IconImage(flat, Vga16(), 4);
    const std::string image256 = IconImage(smooth, ImagePalette(smooth), 8);

    std::string out;
    Put16(out, 0);
    Put16(out, 1); // icon
    Put16(out, 2);
    const uint32_t first = 6 + 2 * 16;
    const std::array<std::pair<const std::string*, int>, 2> images = {std::pair{&image16, 4},
                                                                      std::pair{&image256, 8}};
    uint32_t offset = first;
    for (const auto& [image, bits] : images) {
        out += static_cast<char>(32);
        out += static_cast<char>(32);
        out += static_cast<char>(bits == 4 ? 16 : 0);
        out += '\0';
        Put16(out, 1);
        Put16(out, bits);
        Put32(out, static_cast<uint32_t>(image->size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(image->size());
    }
    out += image16;
    out += image256;
    return WriteFile(folder + "/main.ico", out);
}

// The icon's shapes drawn at N x N (they are laid out on 32 units), one PNG a size, for
// the icon theme's folders.
bool DrawDesktopIcons(const std::string& folder) {
    for (int size : {16, 32, 48, 64, 128, 256}) {
        Canvas canvas(size, size);
        const double unit = 32.0 / size;
        ShadeSupersampled(canvas,
                          [&](double x, double y) { return IconShade(x * unit, y * unit, false); });
        std::vector<uint8_t> rgba;
        for (const Color& c : canvas.pixels)
            for (double v : {c.r, c.g, c.b, c.a})
                rgba.push_back(Byte(v));
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(size);
        image.height = static_cast<png_uint_32>(size);
        image.format = PNG_FORMAT_RGBA;
        const std::string path = folder + "/icons/brannock-patch-" + std::to_string(size) + ".png";
        if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
            std::cerr << "draw_images: cannot write " << path << ": " << image.message << "\n";
            return false;
        }
    }
    return true;
}

// The pointing hand: '#' black, 'o' white, '.' transparent. The tip of the index finger is
// the hot spot (6, 0).
const char* const kHand[] = {
    "......##..........", ".....#oo#.........", ".....#oo#.........", ".....#oo#.........",
    ".....#oo#.........", ".....#oo###.......", ".....#oo#oo###....", ".....#oo#oo#oo##..",
    ".##..#oo#oo#oo#o#.", "#oo#.#oo#oo#oo#o#.", "#ooo#ooooooooooo#.", ".#ooooooooooooooo#",
    "..#oooooooooooooo#", "..#oooooooooooooo#", "...#ooooooooooooo#", "...#oooooooooooo#.",
    "....#ooooooooooo#.", "....#ooooooooooo#.", ".....#ooooooooo#..", ".....#ooooooooo#..",
    ".....###########..",
};

bool DrawCursor(const std::string& folder) {
    Canvas hand(32, 32);
    for (size_t y = 0; y < std::size(kHand); ++y)
        for (size_t x = 0; kHand[y][x]; ++x) {
            const char c = kHand[y][x];
            if (c != '.')
                hand.at(static_cast<int>(x), static_cast<int>(y)) = Hex(c == 'o' ? 0xffffff : 0);
        }
    const std::string image = IconImage(hand, {{0, 0, 0}, {255, 255, 255}}, 1);
    std::string out;
    Put16(out, 0);
    Put16(out, 2); // cursor
    Put16(out, 1);
    out += static_cast<char>(32);
    out += static_cast<char>(32);
    out += static_cast<char>(2);
    out += '\0';
    Put16(out, 6); // hot spot x
    Put16(out, 0); // hot spot y
    Put32(out, static_cast<uint32_t>(image.size()));
    Put32(out, 6 + 16);
    out += image;
    return WriteFile(folder + "/link.cur", out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: draw_images OUTPUT_FOLDER DESKTOP_FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok =
        DrawBanner(folder) && DrawIcon(folder) && DrawCursor(folder) && DrawDesktopIcons(argv[2]);
    return ok ? 0 : 1;
}
