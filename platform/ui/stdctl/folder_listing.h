// What the open-file dialog shows of a folder: its subfolders and the files whose names
// match the filter, and the path arithmetic of the name box.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::stdctl {

// Matches a name against one pattern with * (any run) and ? (one character); letters match
// exactly, as names on a case-sensitive file system do. "*.*" matches every name, also names
// without a dot.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// Splits "*.pbo;*.bak" into its patterns, dropping blanks around each.
std::vector<std::string> SplitPatterns(std::string_view patterns);

struct FolderListing {
    // Both in the order the layer lists a folder in (platform/listing_order.h).
    std::vector<std::string> folders;
    std::vector<std::string> files; // only names matching a pattern
    bool readable = false;
};

// Lists `folder`. Entries that cannot be examined are left out.
FolderListing ListFolder(const std::string& folder, const std::vector<std::string>& patterns);

// `typed` ("\" or "/" separators) taken relative to `folder` unless absolute, with "."
// and ".." resolved and no trailing "/" (except for the root).
std::string ResolvePath(const std::string& folder, std::string_view typed);

} // namespace platform::stdctl
