// "pbo cat": entries' data, decoded, to standard output.
#pragma once

#include <string>
#include <vector>

namespace cli {

// Writes each named entry's data in the order named (names matched with "/" and "\" alike,
// case not counted); returns the exit status: 1 when an entry is missing or cut short, 2
// when one's checksum does not match (its data is written all the same).
int CatEntries(const std::string& archivePath, const std::vector<std::string>& names);

} // namespace cli
