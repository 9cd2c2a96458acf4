// Stock cursors from small pictures written out here, stock icons from shapes and a glyph.
#include "gdi/stock_images.h"

#include "gdi/font.h"
#include "gdi/objects.h"
#include "gdi/raster.h"

#include <cmath>
#include <cstring>

namespace platform::gdi {
namespace {

// Builds the stock cursors and icons as 32 x 32 images with alpha, chosen by number in StockImage.
// Cursors are turned from character pictures into pixels by FromPicture. Icons start fully
// transparent in BlankIcon; most are then built up in layers through Paint, so a later shape lies
// over an earlier one. Symbol adds a glyph from the font engine and takes GdiLock for that itself.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// 'X' black, '.' white, anything else transparent.
Image FromPicture(const char* const* rows, int count, POINT hotspot) {
    Image image;
    image.width = 32;
    image.height = 32;
    // Rows and columns the picture does not reach stay 0, which is fully transparent.
    image.pixels.assign(32 * 32, 0);
    image.hotspot = hotspot;
    for (int y = 0; y < count && y < 32; ++y)
        for (int x = 0; rows[y][x] && x < 32; ++x)
            image.pixels[y * 32 + x] = rows[y][x] == 'X' ? kBlack : rows[y][x] == '.' ? kWhite : 0;
    return image;
}

const char* const kArrow[] = {
    "X",         "XX",        "X.X",        "X..X",        "X...X",        "X....X",   "X.....X",
    "X......X",  "X.......X", "X........X", "X.........X", "X......XXXXX", "X...X..X", "X..XX..X",
    "X.X  X..X", "XX   X..X", "X     X..X", "      X..X",  "       XX",
};

const char* const kHand[] = {
    "     XX",           "    X..X",          "    X..X",          "    X..X",
    "    X..X",          "    X..XXX",        "    X..X..XXX",     "    X..X..X..XX",
    "    X..X..X..X.X",  "XXX X..X..X..X..X", "X..XX........X..X", "X...X...........X",
    " X..............X", "  X.............X", "  X............X",  "   X...........X",
    "   X..........X",   "    X.........X",   "    X.........X",   "    XXXXXXXXXXX",
};

// The stem is column 3 and row 8 is the middle of the 17 rows, which is the hot spot StockImage
// passes; a change to the picture has to move it too.
const char* const kBeam[] = {
    "XXX.XXX", "...X...", "   X", "   X", "   X", "   X", "   X",    "   X",    "   X",
    "   X",    "   X",    "   X", "   X", "   X", "   X", "...X...", "XXX.XXX",
};

const char* const kWait[] = {
    "XXXXXXXXXXXXX", "X...........X", " X.........X",  "  X..XXX..X", "   X..X..X",
    "    X...X",     "     X.X",      "    X...X",     "   X..X..X",  "  X...X...X",
    " X..XXXXX..X",  "X..XXXXXXX..X", "XXXXXXXXXXXXX",
};

// Mixes `colour` into the pixel at (x, y) with coverage 0..1.
void Paint(Image& image, int x, int y, uint32_t colour, double coverage) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height || coverage <= 0) return;
    uint32_t& p = image.pixels[y * image.width + x];
    unsigned a = static_cast<unsigned>(std::lround(std::min(coverage, 1.0) * 255));
    unsigned under = p >> 24;
    // Colour is weighted by its share of the resulting alpha. With a = 128, a transparent pixel
    // gets alpha 128 and the pure colour, with no dark fringe, while an opaque one stays at 255
    // and takes 128/255 of the colour. Alpha can be 0 when a tiny coverage rounds away, hence the
    // test before dividing.
    unsigned alpha = a + under * (255 - a) / 255;
    uint32_t rgb = Blend(p & 0xFFFFFF, colour & 0xFFFFFF, alpha ? a * 255 / alpha : 0);
    p = (alpha << 24) | rgb;
}

void Disc(Image& image, double cx, double cy, double radius, uint32_t colour) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            // The rim is softened over one pixel: for radius 13.5, a pixel centre 13 away is fully
            // covered, one 13.5 away half, and one 14 away not at all.
            Paint(image, x, y, colour, radius - d + 0.5);
        }
}

// A filled triangle pointing up, with a dark edge.
void Warning(Image& image) {
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            double py = y + 0.5, px = x + 0.5;
            if (py < 3 || py > 29) continue;
            // Half the triangle's width at this row, growing from 0 at y = 3 to 14 at y = 29; edge
            // is then how far the pixel lies inside the nearer slanted side, measured along the
            // row.
            double half = (py - 3) * 14.0 / 26.0;
            double edge = half - std::abs(px - 16);
            if (edge < -0.5) continue;
            Paint(image, x, y, 0xFF404040u, edge + 0.5);
            // The yellow starts 1.2 pixels in from the sides and skips rows 3, 4 and 28, which
            // leaves the dark edge showing all round.
            if (edge > 1.2 && py > 5 && py < 28) Paint(image, x, y, 0xFFFFD800u, edge - 1.2);
        }
}

// Stamps one glyph of a bold sans face, centred on (cx, cy).
void Symbol(Image& image, uint32_t code, int pixels, double cx, double cy, uint32_t colour) {
    FontRequest request;
    request.height = -pixels;
    request.weight = FW_BOLD;
    request.face = "Arial";
    // Held to the end of the function, so that it covers the font lookup and the reading of the
    // glyph's coverage.
    auto lock = GdiLock();
    auto face = OpenFontFace(request);
    const Glyph& glyph = face->GlyphFor(code);
    // Centres the glyph's own bitmap, not its baseline: a width of 9 around 16 gives 11.5, rounded
    // to 12.
    int left = static_cast<int>(std::lround(cx - glyph.width / 2.0));
    int top = static_cast<int>(std::lround(cy - glyph.height / 2.0));
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            Paint(image, left + x, top + y, colour,
                  glyph.coverage[static_cast<size_t>(y) * glyph.width + x] / 255.0);
}

Image BlankIcon() {
    Image image;
    image.width = 32;
    image.height = 32;
    image.pixels.assign(32 * 32, 0);
    return image;
}

Image ApplicationIcon() {
    Image image = BlankIcon();
    for (int y = 4; y < 28; ++y)
        for (int x = 2; x < 30; ++x) {
            bool frame = x == 2 || x == 29 || y == 4 || y == 27;
            uint32_t colour = frame ? kBlack : y < 9 ? 0xFF0A246Au : kWhite;
            image.pixels[y * 32 + x] = colour;
        }
    return image;
}

Image CircleIcon(uint32_t colour, uint32_t code) {
    Image image = BlankIcon();
    // The darker disc goes first; the second is one pixel smaller in radius and leaves it visible
    // as a rim.
    Disc(image, 16, 16, 14.5, 0xFF303030u);
    Disc(image, 16, 16, 13.5, colour);
    Symbol(image, code, 20, 16, 16, kWhite);
    return image;
}

Image ErrorIcon() {
    Image image = BlankIcon();
    Disc(image, 16, 16, 14.5, 0xFF800000u);
    Disc(image, 16, 16, 13.5, 0xFFE00000u);
    // A white cross: the distance to either diagonal, inside the disc's middle.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            double px = x + 0.5 - 16, py = y + 0.5 - 16;
            if (std::abs(px) > 7.5 || std::abs(py) > 7.5) continue;
            // The smaller distance picks the nearer diagonal. The coverage of 2 - d below is full
            // up to 1 pixel from it and gone at 2.
            double d = std::min(std::abs(px - py), std::abs(px + py)) / std::sqrt(2.0);
            Paint(image, x, y, kWhite, 2.0 - d);
        }
    return image;
}

} // namespace

bool StockImage(int id, bool cursor, Image* image) {
    // The same number means different things for the two kinds: 32513 is the I-beam as a cursor
    // and the error sign as an icon. An unknown number leaves the image untouched.
    if (cursor) {
        switch (id) {
        case 32512:
            *image = FromPicture(kArrow, std::size(kArrow), {0, 0});
            return true;
        case 32513:
            *image = FromPicture(kBeam, std::size(kBeam), {3, 8});
            return true;
        case 32514:
            *image = FromPicture(kWait, std::size(kWait), {6, 6});
            return true;
        case 32649:
            *image = FromPicture(kHand, std::size(kHand), {5, 0});
            return true;
        default:
            return false;
        }
    }
    switch (id) {
    case 32512:
        *image = ApplicationIcon();
        return true;
    case 32513:
        *image = ErrorIcon();
        return true;
    case 32514:
        *image = CircleIcon(0xFF1C5BC8u, '?');
        return true;
    case 32515:
        *image = BlankIcon();
        Warning(*image);
        // Drawn after the triangle so that it lies on top, and centred at 19 instead of 16 because
        // the triangle is wider towards its base.
        Symbol(*image, '!', 18, 16, 19, kBlack);
        return true;
    case 32516:
        *image = CircleIcon(0xFF1C5BC8u, 'i');
        return true;
    default:
        return false;
    }
}

} // namespace platform::gdi
