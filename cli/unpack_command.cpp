#include "unpack_command.h"

#include <cstdio>
#include <utility>

#include "archive_file.h"
#include "console_host.h"
#include "entry_folder.h"
#include "folders.h"
#include "names.h"
#include "pbo/unpack_folder.h"
#include "pbo/unpack_safety.h"
#include "text.h"

namespace cli {
namespace {

// The folder the library's unpack writes into, as the system spells it.
std::string OutputFolder(const std::string& archive, const std::string& destination) {
    return SystemPath(pbo::UnpackFolder(archive, destination));
}

// Said for an entry the unpacking leaves out because its name leads out of the folder.
std::string LeadsOutText(const std::string& output, const std::string& name) {
    return "left out an entry whose name leads out of " + output + ": " + name;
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
        if (pbo::LeadsOut(block.entry.fileName)) {
            extraction.LeaveOut(LeadsOutText(output, block.entry.fileName));
            return true;
        }
        if (extraction.Write(block.entry, block.data) == Written::failed) {
            failed = true;
            return false;
        }
        if (block.problem == BlockProblem::none) return true;
        Say(request.archive + ": " + block.entry.fileName + ": " + ProblemText(block));
        if (block.problem == BlockProblem::cut || block.problem == BlockProblem::lost)
            failed = true;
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

} // namespace

int UnpackCommand(const UnpackRequest& request, const Library& library) {
    if (!request.patterns.empty()) return UnpackChosen(request);
    std::optional<bool> done = library.Run(VELKOR_DECOMPRESS, request.archive, request.destination);
    if (!done.value_or(false)) return 1;
    // The library leaves out names that would lead out of the folder without a word; they
    // are named here, from the table it has just read.
    int warnings = BoxesShown();
    std::optional<ArchiveFile> archive = ReadArchive(request.archive, false);
    std::string output = OutputFolder(request.archive, request.destination);
    if (archive) {
        for (const pbo::PboEntry& entry : archive->table.entries) {
            if (pbo::LeadsOut(entry.fileName)) {
                Say(LeadsOutText(output, entry.fileName));
                ++warnings;
            } else if (request.verbose) {
                std::printf("%s\n", Printable(output + "/" + SystemPath(entry.fileName)).c_str());
            }
        }
    }
    if (request.verbose) std::printf("%s\n", Printable(request.archive).c_str());
    std::fflush(stdout);
    return warnings > 0 ? 2 : 0;
}

} // namespace cli
