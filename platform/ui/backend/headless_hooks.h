// What the modal loops ask of the headless backend's test API. Internal to platform/ui.
#pragma once

#include "win32.h"

namespace platform::backend {

// A modal loop has come up.
void NoteModalStart();
// The innermost modal loop has nothing to do: runs the next test handler on `dialog`;
// false when there is none.
bool RunModalHandler(HWND dialog);
// Ends the process with a message when a modal loop has stayed without a handler and
// without input for longer than the limit.
void CheckModalIdle(HWND dialog);

} // namespace platform::backend
