// Bitmap, icon and cursor resources, built here as small BMP/ICO/CUR file images.
#include "gdi/resource_data.h"
#include "gdi/surface.h"
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Writes the low byte first, as BMP and ICO files need: 0x1234 becomes 34 12. Bits above the
// lowest 16 are dropped.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
// Negative numbers arrive in two's complement, so a stated height of -3 is written as FD FF FF FF.
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A bitmap header, palette and rows for `pixel(x, y)` (a palette index for up to 8 bits,
// 0x00RRGGBB above); `rowsStated` is the header's height (negative: top-down).
Bytes Dib(int width, int height, int bits, int rowsStated, const std::vector<uint32_t>& palette,
          const std::function<uint32_t(int, int)>& pixel) {
    Bytes b;
    // The fields from here on form the 40-byte information header, starting with its own size.
    // IconImage and BmpFile both count on that length.
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(width));
    // Kept apart from `height`, the number of rows really written, because an icon states twice
    // its rows.
    Put32(b, static_cast<uint32_t>(rowsStated));
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(bits));
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, static_cast<uint32_t>(palette.size()));
    Put32(b, 0);
    // An entry 0x00RRGGBB written low byte first gives the file's order of blue, green, red and a
    // zero.
    for (uint32_t c : palette)
        Put32(b, c);
    // Rows are padded to a multiple of four bytes. Five pixels of 24 bits need 15 bytes and take
    // 16; nine pixels of 1 bit take 4.
    size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    bool topDown = rowsStated < 0;
    for (int r = 0; r < height; ++r) {
        // Without a negative height the bottom row is stored first: for three rows, r = 0 writes y
        // = 2. pixel() sees y = 0 as the top row in both orders.
        int y = topDown ? r : height - 1 - r;
        // Starts at zero because the 1-bit and 4-bit cases only OR bits in, and the padding keeps
        // this value.
        Bytes row(stride, 0);
        for (int x = 0; x < width; ++x) {
            uint32_t v = pixel(x, y);
            switch (bits) {
            case 1:
                // The leftmost pixel takes the highest bit of a byte, so x = 8 lands in the top
                // bit of the second byte.
                row[x / 8] |= (v & 1) << (7 - x % 8);
                break;
            case 4:
                // Two pixels share a byte, the even x in its upper half.
                row[x / 2] |= (v & 0xF) << (x % 2 ? 0 : 4);
                break;
            case 8:
                row[x] = v & 0xFF;
                break;
            case 24:
            case 32:
                // The lowest byte goes first, so blue leads. At 32 bits the top byte of the value
                // is written as well, which the icon fixture uses for its alpha of FF.
                for (int k = 0; k < bits / 8; ++k)
                    row[x * bits / 8 + k] = (v >> (8 * k)) & 0xFF;
                break;
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

// Puts the 14-byte file header before a bitmap. paletteBytes must be the palette's size in `dib`,
// as the offset to the pixels is built from it: 14 + 40 + 1024 = 1078 for 256 colours.
Bytes BmpFile(const Bytes& dib, size_t paletteBytes) {
    Bytes b{'B', 'M'};
    Put32(b, static_cast<uint32_t>(14 + dib.size()));
    Put32(b, 0);
    Put32(b, static_cast<uint32_t>(14 + 40 + paletteBytes));
    b.insert(b.end(), dib.begin(), dib.end());
    return b;
}

// An icon image: colour rows plus the AND mask (1 = transparent).
Bytes IconImage(int size, int bits, const std::vector<uint32_t>& palette,
                const std::function<uint32_t(int, int)>& pixel,
                const std::function<bool(int, int)>& masked) {
    // The header states double the height, since it covers the colour rows and the mask together,
    // though only `size` colour rows are written here.
    Bytes b = Dib(size, size, bits, 2 * size, palette, pixel);
    // The mask is built as a 1-bit image without a palette. Its first 40 bytes, the header, are
    // then cut off, so just the padded bottom-up rows follow the colour rows.
    Bytes mask = Dib(size, size, 1, size, {}, [&](int x, int y) { return masked(x, y) ? 1u : 0u; });
    b.insert(b.end(), mask.begin() + 40, mask.end());
    return b;
}

// One image of an icon or cursor file. `hotspot` fills two 16-bit fields that mean different
// things: planes and bits per pixel in an icon, as in {1, 32}, and the hot spot in a cursor, as in
// {6, 0}.
struct Entry {
    int size;
    int colors;
    POINT hotspot;
    Bytes image;
};

Bytes IconFile(int type, const std::vector<Entry>& entries) {
    Bytes b;
    Put16(b, 0);
    Put16(b, static_cast<uint32_t>(type));
    Put16(b, static_cast<uint32_t>(entries.size()));
    // Image data starts after the 6-byte header and 16 bytes per entry, so with three entries the
    // first image lies at 54.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * entries.size());
    for (const Entry& e : entries) {
        b.push_back(static_cast<unsigned char>(e.size));
        b.push_back(static_cast<unsigned char>(e.size));
        b.push_back(static_cast<unsigned char>(e.colors));
        b.push_back(0);
        Put16(b, static_cast<uint32_t>(e.hotspot.x));
        Put16(b, static_cast<uint32_t>(e.hotspot.y));
        Put32(b, static_cast<uint32_t>(e.image.size()));
        Put32(b, offset);
        offset += static_cast<uint32_t>(e.image.size());
    }
    // The images must follow in the order of their entries, because the offsets written above were
    // added up in that order.
    for (const Entry& e : entries)
        b.insert(b.end(), e.image.begin(), e.image.end());
    return b;
}

// Spreads `count` shades evenly from black to white. The count must be at least 2, as the division
// is by count - 1. With 256 entries the index equals the shade, so entry 23 is 0x171717.
std::vector<uint32_t> Grey(int count) {
    std::vector<uint32_t> palette(count);
    for (int i = 0; i < count; ++i)
        palette[i] = 0x010101u * static_cast<uint32_t>(i * 255 / (count - 1));
    return palette;
}

// The fixtures, registered once as the program's resources (the table lives for the program).
struct Fixtures {
    // The table holds pointers into these vectors, so they mustn't be changed or resized once
    // add() has taken them.
    Bytes banner24, banner8, banner1, bareDib, broken, icon, cursor;
    std::vector<platform::EmbeddedResource> table;

    Fixtures() {
        // Red follows x and green follows y, so a swapped row, column or channel shows. Pixel (4,
        // 2) is 160, 80, 9, or 0xA05009.
        auto colour = [](int x, int y) {
            return static_cast<uint32_t>((x * 40) << 16 | (y * 40) << 8 | 9);
        };
        banner24 = BmpFile(Dib(5, 3, 24, 3, {}, colour), 0);
        std::vector<uint32_t> palette = Grey(256);
        banner8 =
            BmpFile(Dib(5, 3, 8, -3, palette, [](int x, int y) { return uint32_t(x + 10 * y); }),
                    palette.size() * 4);
        // The width of 9 makes a row spill over into a second byte, which a width of 8 wouldn't
        // test.
        banner1 = BmpFile(Dib(9, 2, 1, 2, {0x000000, 0xFF0000},
                              [](int x, int y) { return uint32_t((x + y) % 2); }),
                          8);
        bareDib = Dib(2, 2, 32, 2, {}, colour);
        broken = BmpFile(Dib(5, 3, 24, 3, {}, colour), 0);
        // Ten bytes are taken off the end while the headers still state the full size, so the
        // pixel data runs out early.
        broken.resize(broken.size() - 10);

        // A 16 x 16 true-colour image, then a 16-colour and a 256-colour image of 32 x 32.
        std::vector<uint32_t> sixteen(16, 0x0000FF), many(256, 0x00FF00);
        auto corner = [](int x, int y) { return x == 0 && y == 0; };
        // Each image has its own colour, so a pixel tells which one was picked: red for the small
        // one, blue for 16 colours (index 3), green for 256 colours (index 200). In all three only
        // the top-left pixel is masked.
        icon = IconFile(1, {
                               {16,
                                0,
                                {1, 32},
                                IconImage(
                                    16, 32, {}, [](int, int) { return 0xFFFF0000u; }, corner)},
                               {32,
                                16,
                                {1, 4},
                                IconImage(
                                    32, 4, sixteen, [](int, int) { return 3u; }, corner)},
                               {32,
                                0,
                                {1, 8},
                                IconImage(
                                    32, 8, many, [](int, int) { return 200u; }, corner)},
                           });
        // The left half is white and the right half black, and the rows from 20 down are masked,
        // so colour and transparency can be checked apart.
        cursor = IconFile(
            2, {{32,
                 2,
                 {6, 0},
                 IconImage(
                     32, 1, {0x000000, 0xFFFFFF}, [](int x, int) { return x < 16 ? 1u : 0u; },
                     [](int, int y) { return y >= 20; })}});
        auto add = [&](const char* type, const char* name, const Bytes& data) {
            table.push_back({type, name, data.data(), data.size()});
        };
        // The tests load type "#2" as bitmaps, "#14" as icons and "#12" as cursors. The name
        // "#104" is the form that matches the number 104.
        add("#2", "#104", banner24);
        add("#2", "BANNER8", banner8);
        add("#2", "BANNER1", banner1);
        add("#2", "BARE", bareDib);
        add("#2", "BROKEN", broken);
        add("#14", "MAINICON", icon);
        add("#12", "LINKCURSOR", cursor);
        // Bitmap bytes under an icon's type: the name is found, so a refusal has to come from the
        // content.
        add("#14", "NOTANICON", banner24);
        // Must come last, since adding another entry could move the table's storage and leave the
        // registered pointer stale.
        platform::RegisterProgramResources(table.data(), table.size());
    }
};

const Fixtures& Resources() {
    // Made at the first call and kept until the process ends, because the registered table points
    // into it. A test that loads resources calls this first; later calls register nothing again.
    static Fixtures* fixtures = new Fixtures;
    return *fixtures;
}

// Pixels lie row by row from the top. There is no range check, so x and y must be inside the
// surface.
uint32_t At(const platform::gdi::Surface& s, int x, int y) {
    return s.pixels[y * s.width + x];
}

TEST(GdiImages, BitmapResourcesOfEveryDepthAndRowOrder) {
    Resources();
    HBITMAP banner = platform::gdi::LoadBitmapResource(nullptr, MAKEINTRESOURCEA(104));
    ASSERT_NE(banner, nullptr);
    const platform::gdi::Surface* s = platform::gdi::BitmapSurface(banner);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 5);
    EXPECT_EQ(s->height, 3);
    EXPECT_EQ(At(*s, 0, 0), 0x000009u);
    EXPECT_EQ(At(*s, 4, 2), 0xA05009u); // bottom-up rows come out top row first

    // The name is written in lower case here but registered as BANNER8, so the lookup must ignore
    // case.
    const platform::gdi::Surface* grey =
        platform::gdi::BitmapSurface(platform::gdi::LoadBitmapResource(nullptr, "banner8"));
    ASSERT_NE(grey, nullptr);
    // The fixture's pixel is x + 10 * y, here 3 + 20 = 23.
    EXPECT_EQ(At(*grey, 3, 2), 0x171717u); // top-down, palette index 23

    const platform::gdi::Surface* mono =
        platform::gdi::BitmapSurface(platform::gdi::LoadBitmapResource(nullptr, "BANNER1"));
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(At(*mono, 0, 0), 0x000000u);
    // x + y is 9, odd, so this is palette entry 1, and it comes from the second byte of its row.
    // The pixel to its left adds up to 8 and is black.
    EXPECT_EQ(At(*mono, 8, 1), 0xFF0000u);
    EXPECT_EQ(At(*mono, 7, 1), 0x000000u);

    // This fixture has no file header and starts right at the information header, the form in
    // which Windows resources hold bitmaps.
    const platform::gdi::Surface* bare =
        platform::gdi::BitmapSurface(platform::gdi::LoadBitmapResource(nullptr, "BARE"));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(At(*bare, 1, 1), 0x282809u);

    // A cut-off image or a missing name loads nothing.
    EXPECT_EQ(platform::gdi::LoadBitmapResource(nullptr, "BROKEN"), nullptr);
    EXPECT_EQ(platform::gdi::LoadBitmapResource(nullptr, "MISSING"), nullptr);

    // A loaded bitmap draws like any other.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, banner);
    // RGB() puts red in the lowest byte, the reverse of the surface's 0x00RRGGBB, so this also
    // checks the conversion.
    EXPECT_EQ(GetPixel(dc, 4, 2), RGB(0xA0, 0x50, 0x09));
    // The old bitmap goes back first, because a bitmap still selected into a device context can't
    // be deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(banner));
}

TEST(GdiImages, IconPicksThe32PixelImageWithTheMostColours) {
    Resources();
    HICON icon = LoadIconA(nullptr, "MainIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconA(nullptr, "MAINICON"), icon); // shared
    const platform::gdi::Image* image = platform::gdi::IconImage(icon);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 32);
    EXPECT_EQ(image->height, 32);
    // The palette holds no alpha; the FF comes from the mask bit being clear at this pixel.
    EXPECT_EQ(image->pixels[5 * 32 + 5], 0xFF00FF00u); // the 256-colour image's green
    EXPECT_EQ(image->pixels[0] >> 24, 0u);             // the masked top-left corner

    // DrawIconEx leaves masked pixels alone.
    platform::gdi::Surface surface;
    surface.width = 40;
    surface.height = 40;
    // 1600 is 40 times 40: the pixel count has to match the width and height set above.
    surface.pixels.assign(1600, 0x123456);
    HDC dc = platform::gdi::CreateSurfaceDC(&surface, {0, 0}, {0, 0, 40, 40});
    // A width and height of 0 with DI_NORMAL draw the icon at its own size, so it covers 4 to 35
    // in both directions.
    ASSERT_TRUE(DrawIconEx(dc, 4, 4, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(surface.pixels[10 * 40 + 10], 0x00FF00u);
    // This is the icon's masked corner (0, 0) moved to (4, 4). Its right neighbour is drawn, and
    // (2, 2) lies outside the icon.
    EXPECT_EQ(surface.pixels[4 * 40 + 4], 0x123456u);
    EXPECT_EQ(surface.pixels[4 * 40 + 5], 0x00FF00u);
    EXPECT_EQ(surface.pixels[2 * 40 + 2], 0x123456u);
    // The context draws into the local surface, so it is destroyed before that surface goes away.
    platform::gdi::DestroySurfaceDC(dc);

    EXPECT_EQ(LoadIconA(nullptr, "NOTANICON"), nullptr);
    EXPECT_EQ(LoadIconA(nullptr, "MISSING"), nullptr);
}

TEST(GdiImages, CursorsKeepTheirHotSpotAndStockImagesExist) {
    Resources();
    HCURSOR link = LoadCursorA(nullptr, "LINKCURSOR");
    ASSERT_NE(link, nullptr);
    const platform::gdi::Image* image = platform::gdi::IconImage(link);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->hotspot.x, 6);
    EXPECT_EQ(image->hotspot.y, 0);
    EXPECT_EQ(image->pixels[0], 0xFFFFFFFFu);         // white, opaque
    EXPECT_EQ(image->pixels[20], 0xFF000000u);        // black, opaque
    // Row 25 is below the mask's start at 20. Only the alpha is checked, as the colour of a
    // transparent pixel doesn't matter.
    EXPECT_EQ(image->pixels[25 * 32 + 20] >> 24, 0u); // masked: transparent

    for (LPCSTR id : {IDC_ARROW, IDC_HAND, IDC_IBEAM, IDC_WAIT}) {
        const platform::gdi::Image* stock = platform::gdi::IconImage(LoadCursorA(nullptr, id));
        ASSERT_NE(stock, nullptr);
        EXPECT_EQ(stock->width, 32);
    }
    EXPECT_EQ(platform::gdi::IconImage(LoadCursorA(nullptr, IDC_ARROW))->hotspot.x, 0);
    for (LPCSTR id : {IDI_APPLICATION, IDI_ERROR, IDI_WARNING, IDI_INFORMATION, IDI_QUESTION})
        EXPECT_NE(platform::gdi::IconImage(LoadIconA(nullptr, id)), nullptr);
}

TEST(GdiImages, DamagedImagesAreRefusedWithoutHarm) {
    const Fixtures& f = Resources();
    // Every cut and a run of flipped bytes: the decoders answer true or false and stay inside
    // the data (the sanitizer build checks every read).
    for (const Bytes* file : {&f.banner24, &f.banner8, &f.banner1, &f.icon, &f.cursor}) {
        // Compares addresses to tell which decoder fits the file.
        bool icon = file == &f.icon || file == &f.cursor;
        auto decode = [&](const Bytes& bytes) {
            std::span<const uint8_t> span(bytes.data(), bytes.size());
            platform::gdi::Surface surface;
            platform::gdi::Image image;
            return icon ? platform::gdi::DecodeIconFile(span, &image)
                        : platform::gdi::DecodeBmp(span, &surface);
        };
        // The whole file must decode first; otherwise the rounds below might stop at an early
        // refusal and test very little.
        EXPECT_TRUE(decode(*file));
        // Cuts run from the empty file to one byte short. The shortened copy has its own storage,
        // so a read past the cut leaves the allocation, where a view into the whole file would
        // hide it. The answer isn't checked.
        for (size_t cut = 0; cut < file->size(); ++cut)
            decode(Bytes(file->begin(), file->begin() + static_cast<ptrdiff_t>(cut)));
        // A fixed seed gives the same damage on every run, so a failure can be repeated.
        uint32_t seed = 12345;
        for (int round = 0; round < 500; ++round) {
            Bytes damaged = *file;
            for (int k = 0; k < 4; ++k) {
                seed = seed * 1103515245u + 12345u;
                // Position and value come from the upper bits, because the low bits of such a
                // generator repeat after a few steps. Two of the four hits may fall on the same
                // byte.
                damaged[(seed >> 8) % damaged.size()] = static_cast<unsigned char>(seed >> 24);
            }
            decode(damaged);
        }
    }
    // With no data the decoder must refuse before it touches the target, which is null here.
    EXPECT_FALSE(platform::gdi::DecodeBmp({}, nullptr));
}

TEST(GdiImages, WritesPngFiles) {
    platform::gdi::Surface surface{3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0, 0xFFFFFF, 0x808080}};
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp ? tmp : "/tmp") + "/gdi_png_test.png";
    ASSERT_TRUE(platform::gdi::WritePng(surface, path.c_str()));
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    unsigned char head[8] = {};
    // A PNG file opens with an 8-byte signature whose second to fourth bytes spell the format's
    // name.
    EXPECT_EQ(std::fread(head, 1, 8, file), 8u);
    std::fclose(file);
    std::remove(path.c_str());
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ(head[2], 'N');
    EXPECT_EQ(head[3], 'G');
    // A folder that does not exist, or a picture whose pixels do not match its size, fail.
    EXPECT_FALSE(platform::gdi::WritePng(surface, (path + "/missing/x.png").c_str()));
    // States 4 by 4 but holds a single pixel instead of 16, so writing it out row by row would
    // read past the vector.
    platform::gdi::Surface wrong{4, 4, {0}};
    EXPECT_FALSE(platform::gdi::WritePng(wrong, path.c_str()));
}

} // namespace
