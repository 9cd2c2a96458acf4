// Which entries' files may be written beside the others' in any order. An entry whose path
// is another's, lies below another's file or holds another's below it ends up as it does only
// when the writes keep the table's order; so does one whose path the system might take for
// another's (letters that differ only in case on a file system that ignores it, a path long
// enough to be cut).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "pbo/core/entry_table.h"

namespace pbo {

// For each entry, whether its write must wait for those before it and hold back those after.
// `output` is the folder the names are written below.
std::vector<bool> WritesThatMeet(std::span<const PboEntry> entries, const std::string& output);

} // namespace pbo
