#include "pbo/write_order.h"

#include <unordered_map>
#include <unordered_set>

#include "pbo/operations.h"
#include "pbo/paths.h"
#include "pbo/unpack_safety.h"

namespace pbo {
namespace {

// The levels of a name as the system resolves them, letters folded to one case; nothing when
// the name cannot be compared so (a byte outside ASCII, whose case the system may fold too).
std::optional<std::vector<std::string>> Key(const std::string& name) {
    std::vector<std::string> levels;
    for (std::string& level : Levels(name)) {
        if (level.empty() || level == ".") continue;
        for (char& c : level) {
            if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        }
        levels.push_back(std::move(level));
    }
    return levels;
}

} // namespace

std::vector<bool> WritesThatMeet(std::span<const PboEntry> entries, const std::string& output) {
    std::vector<bool> meets(entries.size(), false);
    std::vector<std::optional<std::vector<std::string>>> keys(entries.size());
    std::unordered_map<std::string, int> files; // each file's path, and how many entries have it
    std::unordered_set<std::string> folders;    // every folder some entry lies below
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& name = entries[i].fileName;
        if (LeadsOut(name)) continue; // never written
        keys[i] = Key(name);
        if (!keys[i] || JoinPath(output, name).size() >= kMaxPathLength) {
            keys[i].reset();
            meets[i] = true;
            continue;
        }
        std::string path;
        for (const std::string& level : *keys[i]) {
            if (!path.empty()) folders.insert(path);
            path += (path.empty() ? "" : "/") + level;
        }
        ++files[path];
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!keys[i]) continue;
        std::string path;
        for (const std::string& level : *keys[i]) {
            if (!path.empty() && files.contains(path)) meets[i] = true; // below another's file
            path += (path.empty() ? "" : "/") + level;
        }
        if (files[path] > 1 || folders.contains(path)) meets[i] = true;
    }
    return meets;
}

} // namespace pbo
