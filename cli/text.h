// Texts the tool shows: bytes from archives made safe for a terminal, and the one-line
// messages on standard error.
#pragma once

#include <cstddef>
#include <string>

namespace cli {

// Control bytes and bytes that are not UTF-8 shown as \xNN, so that names and texts from an
// archive cannot move the cursor or change the terminal, and a byte 0xE9 is not shown as the
// "é" of UTF-8. A backslash that would read as the start of such an escape (before "x" and
// two hex digits, or before another backslash) is doubled, so no two texts look the same.
std::string Printable(const std::string& text);

// The length of the UTF-8 sequence at text[i] (shortest form, a Unicode scalar value), or 0
// when the bytes there are not one.
std::size_t Utf8Length(const std::string& text, std::size_t i);

// "pbo: " and the text on standard error, after ending any progress line. Line breaks and
// tabs in the text become single spaces, so that the message stays one line.
void Say(const std::string& text);

// A path with "\" between its levels, as the system shows it: with "/".
std::string SystemPath(std::string path);

} // namespace cli
