// Texts the tool shows: bytes from archives made safe for a terminal, and the one-line
// messages on standard error.
#pragma once

#include <string>

namespace cli {

// Control bytes shown as \xNN, so that names and texts from an archive cannot move the
// cursor or change the terminal.
std::string Printable(const std::string& text);

// "pbo: " and the text on standard error, after ending any progress line. Line breaks and
// tabs in the text become single spaces, so that the message stays one line.
void Say(const std::string& text);

// A path with "\" between its levels, as the system shows it: with "/".
std::string SystemPath(std::string path);

} // namespace cli
