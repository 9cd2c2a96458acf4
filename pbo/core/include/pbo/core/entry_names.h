// Entry names as the library and its tool match them: the names come from a case-blind platform, so
// "/" and "\" are alike and case does not count.
#pragma once

#include <string>

namespace pbo {

// "*" stands for any run of characters, separators included, "?" for any one character.
bool MatchesPattern(const std::string& pattern, const std::string& name);

// The same name, separators alike and case not counted.
bool IsSameName(const std::string& a, const std::string& b);

} // namespace pbo
