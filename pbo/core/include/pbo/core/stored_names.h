// The names an unpacking never writes, as the library and its tool judge them: a stored name
// has "\" between its levels, and one that would lead out of the output folder, stands for a
// header file or gives no file name is left out.
#pragma once

#include <string>
#include <vector>

namespace pbo {

// The levels of a stored name; "" gives one empty level.
std::vector<std::string> Levels(const std::string& name);

// A stored name that would lead out of the output folder: a leading "\", a ":" or a ".."
// level. Such an entry is left out.
bool LeadsOut(const std::string& name);

// Why an entry is never written, or null: its name leads out of the output folder, or it
// stands for a header file, which keeps the archive's header texts in the folder and is read
// back as those texts by the packers.
const char* LeftOutReason(const std::string& name);

// Why a name gives no file to write, or null: its last level is empty or ".".
const char* NoFileNameReason(const std::string& name);

} // namespace pbo
