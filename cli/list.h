// "pbo list": the header texts and the entry table of archives, as text or as one JSON
// document, read with the core's table reader.
#pragma once

#include <string>
#include <vector>

namespace cli {

// Prints the archives' tables to standard output; returns the exit status.
int ListArchives(const std::vector<std::string>& paths, bool json);

} // namespace cli
