// The five window functions the library looks up, exported from this program: its error
// boxes become lines on standard error. The progress line is drawn from the request's
// progress notes (progress_line.h), not from window messages.
#pragma once

#include "win32/user.h"

namespace cli {

// The library's error boxes shown so far, each one line "pbo: " + its text on standard error.
int BoxesShown();

} // namespace cli
