// Where the edit control's paste reads text from. The SDL backend's clipboard is read
// directly when SDL's video system runs; a test (or another backend) can install its own
// reader. The headless backend has no clipboard.
#pragma once

#include <functional>
#include <string>

namespace platform::stdctl {

using ClipboardReader = std::function<std::string()>;

// Replaces the reader; an empty one restores the default.
void SetClipboardReader(ClipboardReader reader);

// The clipboard's text, or empty when there is none.
std::string ReadClipboardText();

} // namespace platform::stdctl
