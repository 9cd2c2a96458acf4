/*
 * Turns one ARGB image into the run of square icons a desktop picks from. WindowIconData has
 * ResampleIcon make each size, and that calls Sample per target pixel unless the image already
 * fits or is empty. Sample reads through At, which multiplies colours by alpha, and writes through
 * Pack, which divides again, so those two must change together.
 */
#include "backend/icon_sizes.h"

#include <algorithm>
#include <cmath>

namespace platform::backend {

namespace {

struct Premultiplied {
    double a = 0, r = 0, g = 0, b = 0;
};

Premultiplied At(const gdi::Image& image, int x, int y) {
    // Coordinates outside the image repeat its edge pixel, which the bilinear blend relies on.
    x = std::clamp(x, 0, image.width - 1);
    y = std::clamp(y, 0, image.height - 1);
    uint32_t p = image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
    double a = double(p >> 24) / 255;
    return {a, a * double((p >> 16) & 0xFF), a * double((p >> 8) & 0xFF), a * double(p & 0xFF)};
}

uint32_t Pack(const Premultiplied& c) {
    // Avoids dividing by zero. Averaging opaque red with a clear pixel gives a = 0.5, r = 127.5,
    // packed as 0x80FF0000: still full red.
    if (c.a <= 0) return 0;
    auto channel = [&](double v) { return uint32_t(std::clamp(std::lround(v / c.a), 0L, 255L)); };
    uint32_t alpha = uint32_t(std::clamp(std::lround(c.a * 255), 0L, 255L));
    return (alpha << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

// The source's average over the footprint of one target pixel (a box filter) when making it
// smaller, and a bilinear blend between source pixels when making it larger.
uint32_t Sample(const gdi::Image& image, int size, int x, int y) {
    double scaleX = double(image.width) / size, scaleY = double(image.height) / size;
    Premultiplied sum;
    if (scaleX >= 1 && scaleY >= 1) {
        // From 48 to 32 the scale is 1.5, so target 0 covers column 0 and target 1 covers columns
        // 1 and 2.
        int x0 = int(x * scaleX), x1 = std::max(x0 + 1, int((x + 1) * scaleX));
        int y0 = int(y * scaleY), y1 = std::max(y0 + 1, int((y + 1) * scaleY));
        for (int sy = y0; sy < y1; ++sy)
            for (int sx = x0; sx < x1; ++sx) {
                Premultiplied c = At(image, sx, sy);
                sum = {sum.a + c.a, sum.r + c.r, sum.g + c.g, sum.b + c.b};
            }
        double n = double((x1 - x0) * (y1 - y0));
        return Pack({sum.a / n, sum.r / n, sum.g / n, sum.b / n});
    }
    // Pixel centres are lined up: from 16 to 32, target 0 falls at -0.25, weighing column -1 by
    // 0.25 and column 0 by 0.75.
    double fx = (x + 0.5) * scaleX - 0.5, fy = (y + 0.5) * scaleY - 0.5;
    int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    double tx = fx - ix, ty = fy - iy;
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            double w = (dx ? tx : 1 - tx) * (dy ? ty : 1 - ty);
            Premultiplied c = At(image, ix + dx, iy + dy);
            sum = {sum.a + w * c.a, sum.r + w * c.r, sum.g + w * c.g, sum.b + w * c.b};
        }
    return Pack(sum);
}

} // namespace

std::vector<uint32_t> ResampleIcon(const gdi::Image& image, int size) {
    if (image.width == size && image.height == size) return image.pixels;
    std::vector<uint32_t> out(size_t(size) * size_t(size));
    // An empty image gives a fully transparent icon of the right length; At couldn't clamp into
    // it.
    if (image.width <= 0 || image.height <= 0) return out;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            out[size_t(y) * size_t(size) + size_t(x)] = Sample(image, size, x, y);
    return out;
}

// Each size adds 2 + size * size items, 258 for 16, with one pixel to a long whatever its width.
std::vector<long> WindowIconData(const gdi::Image& image) {
    std::vector<long> data;
    for (int size : kIconSizes) {
        data.push_back(size);
        data.push_back(size);
        for (uint32_t pixel : ResampleIcon(image, size))
            data.push_back(long(pixel));
    }
    return data;
}

} // namespace platform::backend
