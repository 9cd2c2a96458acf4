/*
 * Decides whether a file or folder stays out of a pack by matching its name against patterns.
 * ExclusionOf tries the selection's own patterns first and, only when leaveOutLeftovers is set,
 * the two built-in tables; each test goes through LeavesOut, and the first match becomes the
 * reported cause.
 */
#include "pack_selection.h"

#include <algorithm>
#include <array>

#include "pbo/core/entry_names.h"

namespace pbo {
namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

constexpr std::array<const char*, 12> kVersionControl = {
    ".git",    ".gitattributes", ".gitignore", ".gitmodules", ".hg",  ".hgignore",
    ".hgtags", ".svn",           ".bzr",       ".bzrignore",  "CVS/", ".cvsignore"};

constexpr std::array<const char*, 8> kLeftovers = {"*~",  ".*.swp",    ".*.swo",    "#*#",
                                                   ".#*", ".DS_Store", "Thumbs.db", "desktop.ini"};

} // namespace

std::span<const char* const> VersionControlPatterns() {
    return kVersionControl;
}

std::span<const char* const> LeftoverPatterns() {
    return kLeftovers;
}

bool LeavesOut(std::string_view pattern, std::string_view name, bool folder) {
    std::size_t end = pattern.size();
    // The trailing separator is noted before it is trimmed: "CVS/" becomes "CVS" but still passes
    // over a plain file of that name.
    const bool foldersOnly = end > 0 && IsSeparator(pattern[end - 1]);
    while (end > 0 && IsSeparator(pattern[end - 1]))
        --end;
    std::size_t start = 0;
    while (start < end && IsSeparator(pattern[start]))
        ++start;
    // A pattern that is empty or only separators leaves out nothing.
    if (start == end || (foldersOnly && !folder)) return false;
    const std::string_view body = pattern.substr(start, end - start);
    // "/build/" trims to "build" yet stays anchored, so it is compared with the whole name and
    // "src\build" is kept.
    const bool anchored = start > 0 || std::any_of(body.begin(), body.end(), IsSeparator);
    if (!anchored) {
        // Unanchored patterns see the last level only: for "a\b.tmp", "*.tmp" is compared with
        // "b.tmp".
        std::size_t last = name.size();
        while (last > 0 && !IsSeparator(name[last - 1]))
            --last;
        name.remove_prefix(last);
    }
    return MatchesPattern(body, name, Star::withinLevel);
}

// Parent folders are not consulted: ".git" does not match ".git\config", so a caller must not
// descend into a folder left out. The path field stays empty here.
std::optional<LeftOut> ExclusionOf(const PackSelection& selection, const std::string& name,
                                   bool folder) {
    for (std::size_t i = 0; i < selection.excludes.size(); ++i)
        if (LeavesOut(selection.excludes[i], name, folder))
            return LeftOut{.cause = LeftOutCause::excluded,
                           .name = name,
                           .folder = folder,
                           .pattern = selection.excludes[i],
                           .patternIndex = i};
    if (!selection.leaveOutLeftovers) return std::nullopt;
    for (auto [cause, patterns] :
         {std::pair{LeftOutCause::versionControl, VersionControlPatterns()},
          std::pair{LeftOutCause::leftover, LeftoverPatterns()}})
        for (const char* pattern : patterns)
            if (LeavesOut(pattern, name, folder))
                return LeftOut{.cause = cause, .name = name, .folder = folder, .pattern = pattern};
    return std::nullopt;
}

} // namespace pbo
