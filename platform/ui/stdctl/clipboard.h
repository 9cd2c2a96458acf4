// Where the edit control's paste reads text from, and a message box's copy writes it to. By
// default the SDL backend's clipboard, used on the backend's thread; the headless backend has
// none. A test (or another backend) can install its own reader and writer.
#pragma once

#include <functional>
#include <string>

namespace platform::stdctl {

using ClipboardReader = std::function<std::string()>;

// Replaces the reader; an empty one restores the default.
void SetClipboardReader(ClipboardReader reader);

// The clipboard's text, or empty when there is none.
std::string ReadClipboardText();

using ClipboardWriter = std::function<void(const std::string&)>;
void SetClipboardWriter(ClipboardWriter writer);
// Puts `text` on the clipboard (nothing happens where there is none).
void WriteClipboardText(const std::string& text);

} // namespace platform::stdctl
