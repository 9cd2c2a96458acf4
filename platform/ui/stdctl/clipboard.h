// Where the edit control's paste reads text from. By default the SDL backend's clipboard,
// read on the backend's thread; the headless backend has none. A test (or another backend)
// can install its own reader.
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
