/*
 * Reads one folder into sorted lists of subfolder and file names, and does the text work around
 * that: splitting a filter, matching names and turning typed text into a path. ListFolder expects
 * its patterns already separated, as SplitPatterns yields them, and keeps a file when
 * MatchesPattern accepts it for at least one. No state is kept between calls. A folder that cannot
 * be opened gives an empty listing with readable left false.
 */
#include "stdctl/folder_listing.h"

#include "platform/listing_order.h"
#include "win32.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace platform::stdctl {
namespace {

// The order the layer's folder listing gives.
void SortNames(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return ListsBefore(a, b); });
}

} // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    if (pattern == "*.*") pattern = "*";
    // Greedy matching with one backtrack point: the last * seen.
    size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // The last * takes one more character and matching resumes right after it. With
            // "*.bak" on "a.b.bak" the second dot fails against "a", so the * grows to "a." and
            // then to "a.b", after which ".bak" fits.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up; a * left over may still stand for an empty run, as in "a*" on "a".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<std::string> SplitPatterns(std::string_view patterns) {
    std::vector<std::string> result;
    while (!patterns.empty()) {
        size_t end = patterns.find(';');
        std::string_view part = patterns.substr(0, end);
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ')
            part.remove_suffix(1);
        if (!part.empty()) result.emplace_back(part);
        // npos + 1 wraps to 0, so without this exit the last part would be read again for ever.
        if (end == std::string_view::npos) break;
        patterns.remove_prefix(end + 1);
    }
    return result;
}

FolderListing ListFolder(const std::string& folder, const std::vector<std::string>& patterns) {
    namespace fs = std::filesystem;
    FolderListing listing;
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    if (error) return listing;
    listing.readable = true;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) break;
        std::string name = it->path().filename().string();
        // Entries the file system marks hidden are left out, as the platform's dialog does;
        // a typed name still reaches them.
        DWORD attributes = GetFileAttributesA(it->path().c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN)) continue;
        std::error_code statError;
        // Links count as what they point to.
        fs::file_status status = fs::status(it->path(), statError);
        if (statError) continue;
        // Folders are kept whatever the patterns say; with no patterns at all, no file is kept.
        if (fs::is_directory(status)) {
            listing.folders.push_back(std::move(name));
        } else if (std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
                       return MatchesPattern(name, pattern);
                   })) {
            listing.files.push_back(std::move(name));
        }
    }
    SortNames(listing.folders);
    SortNames(listing.files);
    return listing;
}

std::string ResolvePath(const std::string& folder, std::string_view typed) {
    namespace fs = std::filesystem;
    std::string text(typed);
    std::replace(text.begin(), text.end(), '\\', '/');
    fs::path path(text);
    if (!path.is_absolute()) path = fs::path(folder) / path;
    // "..\c" typed in "/a/b" becomes "/a/b/../c" and then "/a/c". This works on the text alone, so
    // links are not followed.
    std::string result = path.lexically_normal().string();
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result.empty() ? std::string("/") : result;
}

} // namespace platform::stdctl
