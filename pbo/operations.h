// The three operations behind the work exports. Each shows its own failures through the
// report and returns false after any of them; running out of memory throws std::bad_alloc,
// which the export turns into the operation's failure.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pack_selection.h"
#include "paths/stored_paths.h"
#include "report.h"

namespace pbo {

// What a host may ask of an unpacking beyond the exports' arguments.
struct UnpackOptions {
    // Only the entries whose names match one of these (pbo/core/entry_names.h) are written, and
    // the header files are not; a pattern that matches no entry fails the call once the
    // others are written. Empty: every entry.
    std::vector<std::string> patterns = {};
    // Writes into an output folder that is there, deleting nothing in it, in place of
    // deleting it first; an entry the archive ends inside, and those after it, are then not
    // written.
    bool keepFolder = false;
};

// Unpacks the archive into destination + its name without extension (or beside the
// archive when destination is empty).
bool UnpackArchive(const Report& report, const std::string& archive, const std::string& destination,
                   const UnpackOptions& options = {});

enum class PackKind { stored, compressed };

// What a host may ask of a packing beyond the exports' arguments.
struct PackOptions {
    // Written as the "prefix" pair's value, over what the folder's header files say.
    std::optional<std::string> prefix = std::nullopt;
    // The archive's path in place of the one the destination and the folder's name give; the
    // backup rule applies to it the same way.
    std::optional<std::string> archive = std::nullopt;
    // Writes the archive under a temporary name beside it and renames it over the archive's
    // name once it is complete and flushed, the old archive becoming the backup at that
    // moment; in place of moving the old archive aside first and writing under its name.
    bool replaceByRename = false;
    // With replaceByRename: false keeps no backup of the old archive.
    bool keepBackup = true;
    // With replaceByRename: told the temporary file's path once it exists, and null just
    // before the call renames or removes it; from then the host holds off interrupts until
    // the call returns.
    std::function<void(const char* path)> temporaryFile = nullptr;
    // Every entry's time stamp, or the latest one an entry may have; as the archive records
    // them, taken as they are.
    std::optional<int32_t> entryTime = std::nullopt;
    std::optional<int32_t> latestTime = std::nullopt;
    // Compressing: an entry whose block would not be smaller than its file is stored.
    bool storeUnshrunk = false;
    // Each folder's entries in name order (platform::ListsBefore), whatever the listing's.
    bool nameOrder = false;
    // Header texts set over the folder's, after `prefix`, in order: key and value.
    std::vector<std::pair<std::string, std::string>> headers = {};
    // What the walk leaves out beyond links, and whether it follows them.
    PackSelection selection = {};
};

// Packs the folder into destination + its last name + ".pbo" (or beside the folder). Header
// files at the folder's root become the archive's header extension and trailing hash.
bool PackFolder(const Report& report, const std::string& source, const std::string& destination,
                PackKind kind, const PackOptions& options = {});

} // namespace pbo
