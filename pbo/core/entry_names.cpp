#include "pbo/core/entry_names.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace pbo {
namespace {

char Folded(char c) {
    if (c == '/') return '\\';
    if (c >= 'A' && c <= 'Z') return char(c - 'A' + 'a');
    return c;
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// Matches a sequence against a pattern of the same items, some of them stars that stand for
// any run of items. The last star seen and where the name stood then: a mismatch retries from
// one item further, so the match takes linear steps per star and never recurses.
template <typename Items, typename IsStar, typename Same>
bool MatchesWithStars(const Items& pattern, const Items& name, IsStar isStar, Same same) {
    std::size_t p = 0, n = 0;
    std::size_t star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && isStar(pattern[p])) {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && same(pattern[p], name[n])) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && isStar(pattern[p]))
        ++p;
    return p == pattern.size();
}

// Character by character: "*" any run, "?" any one. Within one level the name holds no
// separator, so the same run serves both kinds of star.
bool MatchesRun(std::string_view pattern, std::string_view name) {
    return MatchesWithStars(
        pattern, name, [](char c) { return c == '*'; },
        [](char want, char have) { return want == '?' || Folded(want) == Folded(have); });
}

std::vector<std::string_view> Levels(std::string_view path) {
    std::vector<std::string_view> levels;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !IsSeparator(path[i])) continue;
        levels.push_back(path.substr(start, i - start));
        start = i + 1;
    }
    return levels;
}

// The same walk one level up: "**" is the star, each other level matches one level of the
// name by MatchesRun.
bool MatchesLevels(std::string_view pattern, std::string_view name) {
    // One level against one level, as most patterns and names are: no lists needed.
    if (std::none_of(pattern.begin(), pattern.end(), IsSeparator) &&
        std::none_of(name.begin(), name.end(), IsSeparator))
        return MatchesRun(pattern, name);
    std::vector<std::string_view> want = Levels(pattern);
    const std::vector<std::string_view> have = Levels(name);
    // A last "**" after other levels takes what lies below them, at least one level: "a/**"
    // is not "a" itself.
    if (want.size() > 1 && want.back() == "**") want.insert(want.end() - 1, "*");
    return MatchesWithStars(
        want, have, [](std::string_view level) { return level == "**"; },
        [](std::string_view level, std::string_view of) { return MatchesRun(level, of); });
}

} // namespace

bool MatchesPattern(std::string_view pattern, std::string_view name, Star star) {
    return star == Star::crossesLevels ? MatchesRun(pattern, name) : MatchesLevels(pattern, name);
}

bool IsSameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Folded(a[i]) != Folded(b[i])) return false;
    return true;
}

} // namespace pbo
