// The toolkit's part of the accessibility library. Internal to a11y/.
#pragma once

#include "win32.h"

namespace platform::a11y {

// Gives the library the root and the listeners; before the bridge starts.
void ConfigureToolkit();
// Names the program as the application is called on the bus (its file name).
void NameProgram();
// Hands a key to the screen reader's key listeners; true when one took it.
bool SnoopKey(UINT virtualKey, bool down, bool shift, bool control, bool alt, BYTE character);

} // namespace platform::a11y
