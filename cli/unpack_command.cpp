#include "unpack_command.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "archive_file.h"
#include "console_host.h"
#include "entry_folder.h"
#include "folders.h"
#include "names.h"
#include "pbo/unpack_folder.h"
#include "pbo/unpack_safety.h"
#include "system.h"
#include "test_archive.h"
#include "text.h"

namespace cli {
namespace {

// The folder the library's unpack writes into, as the system spells it.
std::string OutputFolder(const std::string& archive, const std::string& destination) {
    return SystemPath(pbo::UnpackFolder(archive, destination));
}

// Said for an entry the unpacking leaves out for its name.
std::string LeftOutText(const std::string& output, const std::string& name, const char* reason) {
    return "left out " + name + " from " + output + ": " + reason;
}

struct Extraction {
    std::string output;
    std::unique_ptr<EntryFolder> folder;
    bool verbose;
    int warnings = 0;

    void LeaveOut(const std::string& why) {
        Say(why);
        ++warnings;
    }

    Written Write(const pbo::PboEntry& entry, std::span<const uint8_t> data) {
        std::string leftOut;
        Written written = folder->Write(entry, data, &leftOut);
        if (written == Written::leftOut) LeaveOut(leftOut);
        if (written == Written::yes && verbose)
            std::printf("%s\n", Printable(output + "/" + SystemPath(entry.fileName)).c_str());
        return written;
    }
};

int UnpackChosen(const UnpackRequest& request) {
    std::optional<ArchiveFile> archive = ReadArchive(request.archive, true);
    if (!archive) return 1;
    if (SayTableProblem(*archive)) return 1;
    std::string output = OutputFolder(request.archive, request.destination);
    std::unique_ptr<EntryFolder> folder = EntryFolder::Open(output, request.archive);
    if (!folder) return 1;
    Extraction extraction{
        .output = output, .folder = std::move(folder), .verbose = request.verbose};
    std::vector<bool> matched(request.patterns.size(), false);
    bool failed = false;
    VisitBlocks(*archive, [&](const Block& block) {
        bool chosen = false;
        for (std::size_t p = 0; p < request.patterns.size(); ++p)
            if (MatchesPattern(request.patterns[p], block.entry.fileName))
                chosen = matched[p] = true;
        if (!chosen) return true;
        if (const char* reason = pbo::LeftOutReason(block.entry.fileName)) {
            extraction.LeaveOut(LeftOutText(output, block.entry.fileName, reason));
            return true;
        }
        // A block cut short is never written: it would replace a file of that name with part
        // of the entry.
        bool whole = block.problem != BlockProblem::cut && block.problem != BlockProblem::lost;
        if (whole && extraction.Write(block.entry, block.data) == Written::failed) {
            failed = true;
            return false;
        }
        if (block.problem == BlockProblem::none) return true;
        Say(request.archive + ": " + block.entry.fileName + ": " + ProblemText(block));
        if (!whole) failed = true;
        ++extraction.warnings;
        return true;
    });
    for (std::size_t p = 0; p < request.patterns.size() && !failed; ++p) {
        if (matched[p]) continue;
        Say("no entry of " + request.archive + " matches " + request.patterns[p]);
        failed = true;
    }
    if (request.verbose) std::printf("%s\n", Printable(request.archive).c_str());
    std::fflush(stdout);
    return failed ? 1 : extraction.warnings > 0 ? 2 : 0;
}

enum class Found { nothing, emptyFolder, more };

// What stands at the output folder's path: a folder that holds files, a file or a link
// count as more.
Found WhatIsAt(const std::string& path) {
    const sys::Kind kind = sys::KindAt(path);
    if (kind == sys::Kind::missing) return Found::nothing;
    if (kind != sys::Kind::folder) return Found::more;
    std::error_code error;
    return std::filesystem::directory_iterator(path, error) ==
                       std::filesystem::directory_iterator() &&
                   !error
               ? Found::emptyFolder
               : Found::more;
}

// After a failed unpack, the folder is as the tool found it: gone, or empty.
void TakeBack(const std::string& output, Found before) {
    std::error_code error;
    std::filesystem::remove_all(output, error);
    if (before == Found::emptyFolder) std::filesystem::create_directory(output, error);
}

} // namespace

int UnpackCommand(const UnpackRequest& request, const Library& library) {
    if (!request.patterns.empty()) return UnpackChosen(request);
    // The library's unpack replaces the output folder whole: one that holds files is only
    // given up when asked for, and then only for an archive that is whole.
    std::string output = OutputFolder(request.archive, request.destination);
    Found before = WhatIsAt(output);
    if (before == Found::more && IsFile(request.archive)) {
        if (!request.force) {
            Say(output + " already holds files, which unpacking " + request.archive +
                " would delete; unpack elsewhere, or give --force to replace them");
            return 1;
        }
        if (TestArchive(request.archive) != 0) {
            Say("nothing in " + output + " was changed: " + request.archive + " is damaged");
            return 1;
        }
    }
    std::optional<bool> done = library.Run(VELKOR_DECOMPRESS, request.archive, request.destination);
    if (!done.value_or(false)) {
        if (before != Found::more) TakeBack(output, before);
        return 1;
    }
    // The library names the entries it leaves out in a box of its own.
    int warnings = BoxesShown();
    std::optional<ArchiveFile> archive =
        request.verbose ? ReadArchive(request.archive, false) : std::nullopt;
    if (archive) {
        for (const pbo::PboEntry& entry : archive->table.entries)
            if (!pbo::LeftOutReason(entry.fileName))
                std::printf("%s\n", Printable(output + "/" + SystemPath(entry.fileName)).c_str());
    }
    if (request.verbose) std::printf("%s\n", Printable(request.archive).c_str());
    std::fflush(stdout);
    return warnings > 0 ? 2 : 0;
}

} // namespace cli
