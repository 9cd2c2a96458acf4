// "pbo test": reads every archive and writes nothing. The table must read, every block be
// whole, every compressed block decode to its size with a matching checksum, and the
// trailing hash, where there is one, match.
#pragma once

#include <string>
#include <vector>

namespace cli {

// 0 when every archive is sound; 2 when one is damaged (one line on standard error per
// problem, naming the entry); 1 when one cannot be read as an archive at all.
int TestArchives(const std::vector<std::string>& paths);

// The same for one archive.
int TestArchive(const std::string& path);

} // namespace cli
