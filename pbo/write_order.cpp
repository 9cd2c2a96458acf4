#include "write_order.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "operations.h"
#include "paths.h"
#include "unpack_safety.h"

namespace pbo {
namespace {

// The paths of a name's levels as the system resolves them ("a", "a/b", "a/b/c"), letters
// folded to one case; nothing when the name cannot be compared so (a byte outside ASCII,
// whose case the system may fold too, or no level at all).
std::optional<std::vector<std::string>> Key(const std::string& name) {
    std::vector<std::string> paths;
    for (std::string& level : Levels(name)) {
        if (level.empty() || level == ".") continue;
        for (char& c : level) {
            if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        }
        paths.push_back(paths.empty() ? std::move(level) : paths.back() + "/" + level);
    }
    if (paths.empty()) return std::nullopt;
    return paths;
}

} // namespace

std::vector<bool> WritesThatMeet(std::span<const PboEntry> entries, const std::string& output) {
    std::vector<bool> meets(entries.size(), false);
    std::vector<std::optional<std::vector<std::string>>> keys(entries.size());
    std::unordered_map<std::string, int> files; // each file's path, and how many entries have it
    std::unordered_set<std::string> folders;    // every folder some entry lies below
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& name = entries[i].fileName;
        if (LeftOutReason(name)) continue; // never written
        keys[i] = Key(name);
        if (!keys[i] || JoinPath(output, name).size() >= kMaxPathLength) {
            keys[i].reset();
            meets[i] = true;
            continue;
        }
        folders.insert(keys[i]->begin(), keys[i]->end() - 1);
        ++files[keys[i]->back()];
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!keys[i]) continue;
        const std::vector<std::string>& paths = *keys[i];
        const bool belowAFile = std::any_of(paths.begin(), paths.end() - 1,
                                            [&](const auto& path) { return files.contains(path); });
        meets[i] = belowAFile || files[paths.back()] > 1 || folders.contains(paths.back());
    }
    return meets;
}

} // namespace pbo
