// What a pack takes from its folder beyond the walk's own rules: patterns that leave files and
// folders out, the usual leftovers of version control and editors, and links followed.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "win32/types.h"

namespace pbo {

enum class LeftOutCause {
    excluded,       // by one of the pack's patterns
    versionControl, // by one of VersionControlPatterns()
    leftover,       // by one of LeftoverPatterns()
    link,           // a link, not followed
    brokenLink,     // a link followed that leads to nothing that can be opened
    loop,           // a folder already on the walk's path, by its identity
    unreadable      // a folder that cannot be listed
};

// Something the walk passed over, told as it is met.
struct LeftOut {
    LeftOutCause cause;
    std::string path = {}; // the source folder's path and the name below it
    std::string name = {}; // below the source folder, levels joined by "\"
    bool folder = false;
    std::string pattern = {};     // the pattern that left it out, for the first three causes
    std::size_t patternIndex = 0; // its index in PackSelection::excludes, for `excluded`
    DWORD systemError = 0;        // why a link could not be followed or a folder listed
};

struct PackSelection {
    // Patterns (MatchesPattern with Star::withinLevel) of files and folders to leave out, a
    // folder with everything below it. A pattern without a separator but at its end matches a
    // name at any level, one with a separator the path from the folder (a leading separator
    // only anchors it there); one ending in a separator matches folders only.
    std::vector<std::string> excludes = {};
    // Leaves out what VersionControlPatterns() and LeftoverPatterns() match.
    bool leaveOutLeftovers = false;
    // Follows links to files and folders; a folder already on the walk's path is not entered
    // again.
    bool followLinks = false;
    // Told, on the calling thread, each thing the walk leaves out; null: nobody is told.
    std::function<void(const LeftOut&)> leftOut = nullptr;
};

// The folders and files of version control: never part of what an add-on ships.
std::span<const char* const> VersionControlPatterns();
// What editors and desktops leave beside the files they touch: backups, swap and lock files,
// folder thumbnails and view settings.
std::span<const char* const> LeftoverPatterns();

// Whether the exclude pattern leaves out the name (levels joined by "\"), a folder or not.
bool LeavesOut(std::string_view pattern, std::string_view name, bool folder);

// Why the selection leaves out the name, with the pattern and its index; nothing when it
// takes it.
std::optional<LeftOut> ExclusionOf(const PackSelection& selection, const std::string& name,
                                   bool folder);

} // namespace pbo
