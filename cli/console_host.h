// The tool's own small window layer, handed to the library like any host's: two handles,
// a progress bar and a label, drawn as one line on standard error when that is a terminal.
#pragma once

#include "win32/user.h"

namespace cli {

HWND ProgressBar();
HWND PercentLabel();

// Ends the progress line, if one was drawn, so that the next output starts on a new line.
void FinishProgress();

} // namespace cli
