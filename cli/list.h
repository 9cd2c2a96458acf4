// "pbo list": the entry table of an archive, read directly with the core's table reader.
#pragma once

#include <string>

namespace cli {

// Prints the archive's entries to standard output; returns the exit status.
int ListArchive(const std::string& path);

} // namespace cli
