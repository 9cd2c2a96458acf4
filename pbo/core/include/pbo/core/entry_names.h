// Entry names as the library and its tool match them: the names come from a case-blind platform, so
// "/" and "\" are alike and case does not count.
#pragma once

#include <string>
#include <string_view>

namespace pbo {

// How far a "*" of a pattern reaches.
enum class Star {
    // Any run of characters, separators included (the unpack's patterns; "**" is the same).
    crossesLevels,
    // Any run within one level; a level of the pattern that is "**" alone stands for any
    // number of levels, none included ("**/a", "a/**/b"), but at the end for at least one
    // ("a/**": what lies below a), and "**" within a level is one "*".
    withinLevel
};

// "*" stands for a run of characters as `star` says, "?" for any one character (in
// Star::withinLevel, not a separator).
bool MatchesPattern(std::string_view pattern, std::string_view name,
                    Star star = Star::crossesLevels);

// The same name, separators alike and case not counted.
bool IsSameName(const std::string& a, const std::string& b);

} // namespace pbo
