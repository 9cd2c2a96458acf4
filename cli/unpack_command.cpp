#include "unpack_command.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "archive_file.h"
#include "console_host.h"
#include "folders.h"
#include "paths/unpack_folder.h"
#include "pbo/core/entry_names.h"
#include "progress_line.h"
#include "streams.h"
#include "system.h"
#include "test_archive.h"
#include "text.h"

namespace cli {
namespace {

// One archive's unpack, as the operands give it.
struct Job {
    std::string archive;               // the path the library reads
    std::string shown;                 // the archive as named ("-" for standard input)
    std::string destination;           // as the library takes it: "" for beside the archive
    std::string output;                // the folder it unpacks into, as the system spells it
    std::vector<std::string> patterns; // the library's, each matching an entry; none for all
};

bool HasWildcard(const std::string& text) {
    return text.find_first_of("*?") != std::string::npos;
}

// The entries of an archive whose table reads whole, without a word: nothing for one that
// does not, whose unpack then fails with the library's own.
std::optional<std::vector<pbo::PboEntry>> EntriesOf(const std::string& path) {
    std::optional<ArchiveFile> archive = ReadArchive(path, Extent::table, false, true);
    if (!archive || archive->table.status != pbo::TableStatus::complete) return std::nullopt;
    return std::move(archive->table.entries);
}

// The library's patterns for one as given: itself where it matches an entry, and, as a
// folder's name ("functions", "functions/"), everything under it. None when it matches
// nothing.
std::vector<std::string> Expand(const std::string& pattern,
                                const std::vector<pbo::PboEntry>& entries) {
    std::string folder = pattern;
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    std::vector<std::string> candidates;
    if (folder.size() == pattern.size()) candidates.push_back(pattern);
    if (!folder.empty()) candidates.push_back(folder + "/*");
    std::vector<std::string> matching;
    for (const std::string& candidate : candidates)
        for (const pbo::PboEntry& entry : entries)
            if (pbo::MatchesPattern(candidate, entry.fileName)) {
                matching.push_back(candidate);
                break;
            }
    return matching;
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

// The unpack through _RunPbo; with patterns only the chosen entries, into the folder a full
// unpack uses, deleting nothing there. With -v each entry is named as it is written.
bool Unpack(const Job& job, bool verbose, const Library& library) {
    std::vector<LPCSTR> patterns;
    for (const std::string& pattern : job.patterns)
        patterns.push_back(pattern.c_str());
    VelkorRequest call{};
    call.operation = VELKOR_OPERATION_UNPACK;
    call.source = job.archive.c_str();
    call.destination = job.destination.c_str();
    call.flags = patterns.empty() ? 0 : VELKOR_KEEP_FOLDER;
    call.patterns = patterns.data();
    call.patternCount = DWORD(patterns.size());
    return library.Run(call, verbose ? &job.output : nullptr).value_or(false);
}

int UnpackOne(const Job& job, const UnpackRequest& request, const Library& library) {
    // A device or a named pipe may never end: only files are unpacked.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(job.archive, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
        !std::filesystem::is_directory(status)) {
        Say(job.shown + " is not a regular file");
        return 1;
    }
    // The library's unpack replaces the output folder whole: one that holds files is only
    // given up when asked for, and then only for an archive that is whole. With patterns,
    // nothing there is deleted.
    Found before = WhatIsAt(job.output);
    if (before == Found::more && job.patterns.empty() && IsFile(job.archive)) {
        if (!request.force) {
            Say(job.output + " already holds files, which unpacking " + job.shown +
                " would delete; unpack elsewhere, or give --force to replace them");
            return 1;
        }
        if (TestArchive(job.archive) != 0) {
            Say("nothing in " + job.output + " was changed: " + job.shown + " is damaged");
            return 1;
        }
    }
    // The library names the entries it leaves out in a box of its own.
    int boxes = BoxesShown();
    if (!Unpack(job, request.verbose, library)) {
        if (before != Found::more) TakeBack(job.output, before);
        return 1;
    }
    bool warned = BoxesShown() > boxes;
    if (request.verbose) PrintLine(Printable(job.shown));
    return warned ? 2 : 0;
}

} // namespace

int UnpackCommand(const UnpackRequest& request, Library& library) {
    const std::vector<std::string>& operands = request.operands;
    std::size_t count = 1;
    while (count < operands.size() && !HasWildcard(operands[count]) &&
           HasArchiveExtension(operands[count]))
        ++count;
    std::vector<std::string> archives(operands.begin(), operands.begin() + count);
    std::vector<std::string> rest(operands.begin() + count, operands.end());
    std::optional<std::string> destination = request.destination;
    if (destination && destination->empty()) {
        Say("-d needs the folder to unpack into");
        return 1;
    }

    // Standard input has no name to give a folder: it is unpacked into DEST itself, through
    // a copy of the tool's own named after it.
    const bool standardInput = archives.front() == "-";
    ScratchFile spool;
    if (standardInput) {
        if (archives.size() > 1) {
            Say("standard input is unpacked alone, not with other archives");
            return 1;
        }
        if (!destination && !rest.empty()) {
            destination = rest.front();
            rest.erase(rest.begin());
        }
        std::string name = destination ? LastName(*destination) : "";
        if (!destination) {
            Say("unpacking standard input needs DEST, the folder to unpack it into");
            return 1;
        }
        if (*destination == "-" || name.empty() || name == "." || name == "..") {
            Say("unpacking standard input needs a DEST with a name of its own, not " +
                *destination);
            return 1;
        }
        if (!spool.Make(name + ".pbo") || !SpoolStandardInput(spool.Path())) return 1;
        archives.front() = spool.Path();
        library.NameAs(spool.Path(), "-");
    }

    std::vector<std::optional<std::vector<pbo::PboEntry>>> entries;
    for (const std::string& archive : archives)
        entries.push_back(EntriesOf(archive));
    if (standardInput && !entries.front()) {
        // Said here, where the archive can be named as the user named it.
        if (std::optional<ArchiveFile> archive = ReadArchive(spool.Path(), false)) {
            archive->path = "-";
            SayTableProblem(*archive);
        }
        return 1;
    }
    auto matchesAny = [&](const std::string& pattern) {
        for (const auto& each : entries)
            if (each && !Expand(pattern, *each).empty()) return true;
        return false;
    };
    // Without -d, the operand after the archives is DEST unless it reads as a pattern.
    if (!destination && !rest.empty()) {
        const std::string& first = rest.front();
        if (!HasWildcard(first) && !matchesAny(first)) {
            destination = first;
            rest.erase(rest.begin());
        }
    }
    if (destination == "-") {
        Say("unpack writes files, not standard output; cat writes an entry's data there");
        return 1;
    }

    // A pattern that matches no entry of any archive stops the unpack before anything is
    // written. An archive whose table does not read is left to the library to refuse.
    bool readable = false;
    for (const auto& each : entries)
        readable = readable || each.has_value();
    bool unmatched = false;
    for (const std::string& pattern : rest) {
        if (!readable || matchesAny(pattern)) continue;
        Say(archives.size() == 1
                ? (standardInput ? "-" : archives.front()) + ": no entry matches " + pattern
                : "no entry of the " + std::to_string(archives.size()) + " archives matches " +
                      pattern);
        unmatched = true;
    }
    if (unmatched) return 1;

    int status = 0;
    for (std::size_t i = 0; i < archives.size(); ++i) {
        Job job;
        job.archive = archives[i];
        job.shown = standardInput ? "-" : archives[i];
        if (standardInput) {
            std::string output = WithoutTrailingSlash(*destination);
            std::string parent = FolderPart(output);
            job.destination = parent.empty() ? "." : parent;
            job.output = output;
        } else {
            job.destination = destination.value_or("");
            job.output = SystemPath(pbo::UnpackFolder(job.archive, job.destination));
        }
        if (entries[i]) {
            for (const std::string& pattern : rest)
                for (std::string& expanded : Expand(pattern, *entries[i]))
                    job.patterns.push_back(std::move(expanded));
            // Of several archives, one that none of the patterns matches is passed over.
            if (!rest.empty() && job.patterns.empty()) continue;
        } else {
            job.patterns = rest;
        }
        int one = UnpackOne(job, request, library);
        status = one == 1 || status == 1 ? 1 : std::max(status, one);
    }
    return status;
}

} // namespace cli
