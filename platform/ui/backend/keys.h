// What a key press types, shared by the backends. Internal to platform/ui.
#pragma once

#include "win32.h"

namespace platform::backend {

// The character a key types that no text input brings: the control keys (Enter, Escape,
// Backspace, Tab) and Ctrl with a letter; 0 for any other key.
BYTE ControlCharacter(UINT vk, bool control);

} // namespace platform::backend
