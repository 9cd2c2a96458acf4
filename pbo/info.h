// The information text of the library.
#pragma once

namespace pbo {

// A constant, zero-terminated text that lives as long as the library.
const char* InfoBanner();

} // namespace pbo
