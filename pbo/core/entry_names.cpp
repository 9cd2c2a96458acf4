#include "pbo/core/entry_names.h"

#include <cstddef>

namespace pbo {
namespace {

char Folded(char c) {
    if (c == '/') return '\\';
    if (c >= 'A' && c <= 'Z') return char(c - 'A' + 'a');
    return c;
}

} // namespace

bool MatchesPattern(const std::string& pattern, const std::string& name) {
    // The last "*" seen and where the name stood then: a mismatch retries from one
    // character further, so the match takes linear steps per star and never recurses.
    std::size_t p = 0, n = 0;
    std::size_t star = std::string::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || Folded(pattern[p]) == Folded(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool IsSameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Folded(a[i]) != Folded(b[i])) return false;
    return true;
}

} // namespace pbo
