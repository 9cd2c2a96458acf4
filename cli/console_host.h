// The tool's own small window layer, handed to the library like any host's: two handles,
// a progress bar and a label, drawn as one line on standard error when that is a terminal.
#pragma once

#include "win32/user.h"

namespace cli {

HWND ProgressBar();
HWND PercentLabel();

// -q: no progress line even on a terminal.
void SetProgressShown(bool shown);

// Ends the progress line, if one was drawn: draws its last state if a redraw was held back,
// then a line break, so that the next output starts on a new line.
void FinishProgress();

// The library's error boxes shown so far, each one line "pbo: " + its text on standard error.
int BoxesShown();

} // namespace cli
