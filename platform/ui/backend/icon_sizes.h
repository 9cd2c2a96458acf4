// A window's icon in the sizes desktops ask for (taskbars, window lists, switchers), made
// from the largest image the window has. Internal to platform/ui.
#pragma once

#include "gdi/surface.h"

#include <vector>

namespace platform::backend {

// The sizes, in pixels square.
inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

// `image` (ARGB) resampled to `size` x `size`: filtered through premultiplied alpha, so that
// the transparent surroundings do not darken the edges; its own size comes back unchanged.
std::vector<uint32_t> ResampleIcon(const gdi::Image& image, int size);

// The _NET_WM_ICON property's items for `image`: width, height, then the ARGB pixels, row by
// row, for each of kIconSizes.
std::vector<long> WindowIconData(const gdi::Image& image);

} // namespace platform::backend
