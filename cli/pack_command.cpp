#include "pack_command.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "archive_file.h"
#include "console_host.h"
#include "exclude_file.h"
#include "folders.h"
#include "interrupts.h"
#include "paths/archive_name.h"
#include "progress_line.h"
#include "streams.h"
#include "system.h"
#include "text.h"

namespace cli {
namespace {

// The archive the library writes for the folder into this destination ("" for beside it);
// nothing for a folder with no name to give (the root), which the library refuses.
std::optional<std::string> LibraryArchive(const std::string& folder,
                                          const std::string& destination) {
    std::string source = pbo::WithoutTrailingSeparators(folder);
    if (destination.empty()) return pbo::ArchiveName(source, "");
    std::string within = sys::IsSeparator(destination.back()) ? destination : destination + "/";
    return pbo::ArchiveName(source, within);
}

void TellTemporary(void*, LPCSTR path) {
    InterruptGuard::Temporary(path);
}

// What the walk is to leave out, and what it left out: -v names what the patterns took
// (live, as the walk meets it), and every link or folder not packed is a warning said once
// the pack is done.
struct Selection {
    const PackRequest& request;
    std::vector<std::string> patterns; // --exclude's, then the exclude file's, then its own
    ExcludeFile file;
    std::vector<std::string> warnings;

    std::string Origin(DWORD index) const {
        if (index < request.excludes.size()) return "--exclude " + patterns[index];
        const std::size_t line = index - request.excludes.size();
        return file.path + ":" + std::to_string(file.lines[line]) + " (" + patterns[index] + ")";
    }
};

void TellLeftOut(void* context, const VelkorLeftOut* what) {
    auto& selection = *static_cast<Selection*>(static_cast<CallContext*>(context)->caller);
    const std::string path = SystemPath(what->path ? what->path : "");
    const std::string pattern = what->pattern ? what->pattern : "";
    const std::string reason = what->reason ? std::string(": ") + what->reason : "";
    switch (what->cause) {
    case VELKOR_LEFT_OUT_EXCLUDED:
        // The exclude file itself: never an entry, as the header files are not.
        if (what->exclude + 1 == selection.patterns.size() && !selection.file.path.empty()) return;
        if (selection.request.verbose)
            Say("left out by " + selection.Origin(what->exclude) + ": " + path);
        return;
    case VELKOR_LEFT_OUT_VERSION_CONTROL:
        if (selection.request.verbose)
            Say("left out as version control (" + pattern + "): " + path);
        return;
    case VELKOR_LEFT_OUT_LEFTOVER:
        if (selection.request.verbose)
            Say("left out as an editor's or desktop's leftover (" + pattern + "): " + path);
        return;
    case VELKOR_LEFT_OUT_LINK:
        selection.warnings.push_back("left out a link: " + path);
        return;
    case VELKOR_LEFT_OUT_BROKEN_LINK:
        selection.warnings.push_back("left out a link that cannot be followed: " + path + reason);
        return;
    case VELKOR_LEFT_OUT_LOOP:
        selection.warnings.push_back("left out a folder already on the path, a loop: " + path);
        return;
    case VELKOR_LEFT_OUT_UNREADABLE:
        selection.warnings.push_back("left out a folder that cannot be read: " + path + reason);
        return;
    default:
        selection.warnings.push_back("left out " + path);
    }
}

// The patterns the walk leaves out, from the command line and the exclude file; false after
// saying why one cannot be used.
bool Gather(Selection& selection, const std::string& folder) {
    for (const std::string& pattern : selection.request.excludes) {
        if (std::string problem = PatternProblem(pattern); !problem.empty()) {
            Say(pattern.empty() ? "--exclude needs a pattern"
                                : "--exclude " + pattern + ": " + problem);
            return false;
        }
        selection.patterns.push_back(pattern);
    }
    if (!ReadExcludeFile(folder, selection.file)) return false;
    selection.patterns.insert(selection.patterns.end(), selection.file.patterns.begin(),
                              selection.file.patterns.end());
    if (!selection.file.path.empty()) selection.patterns.push_back("/" + selection.file.name);
    return true;
}

// Through the library's fifth export, with the archive written under a temporary name and
// renamed over the archive's name once whole; an interrupt removes the temporary file. With
// `namesOnError`, -v names the entries on standard error.
bool Pack(const PackRequest& request, const Library& library, const std::string& folder,
          const std::string& destination, Selection& selection, bool namesOnError = false) {
    InterruptGuard interrupts;
    DWORD flags = VELKOR_REPLACE_BY_RENAME | (request.backup ? 0 : VELKOR_NO_BACKUP);
    // The same tree gives the same bytes on any file system; compressing keeps no block that
    // is not smaller than its file.
    flags |= VELKOR_NAME_ORDER | VELKOR_STORE_UNSHRUNK;
    if (request.entryTime) flags |= VELKOR_SET_TIME;
    if (request.latestTime) flags |= VELKOR_CLAMP_TIME;
    std::vector<LPCSTR> headers;
    for (const auto& [key, value] : request.headers) {
        headers.push_back(key.c_str());
        headers.push_back(value.c_str());
    }
    flags |= (request.includeVcs ? 0 : VELKOR_LEAVE_OUT_LEFTOVERS) |
             (request.dereference ? VELKOR_FOLLOW_LINKS : 0);
    std::vector<LPCSTR> excludes;
    for (const std::string& pattern : selection.patterns)
        excludes.push_back(pattern.c_str());
    VelkorRequest call{};
    call.operation = request.compress ? VELKOR_OPERATION_COMPRESS : VELKOR_OPERATION_PACK;
    call.source = folder.c_str();
    call.destination = destination.c_str();
    call.prefix = request.prefix ? request.prefix->c_str() : nullptr;
    call.archive = request.archive ? request.archive->c_str() : nullptr;
    call.flags = flags;
    call.temporaryFile = &TellTemporary;
    call.entryTime = request.entryTime.value_or(0);
    call.latestTime = request.latestTime.value_or(0);
    call.headers = headers.data();
    call.headerCount = DWORD(request.headers.size());
    call.excludes = excludes.data();
    call.excludeCount = DWORD(excludes.size());
    call.leftOut = &TellLeftOut;
    call.context = &selection;
    return library.Run(call, request.verbose ? &folder : nullptr, namesOnError).value_or(false);
}

// Who a file is, to tell after a failure where the old archive stands.
std::optional<std::pair<dev_t, ino_t>> IdentityOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return std::pair{status.st_dev, status.st_ino};
}

// What the walk left out, each one line; 2 when there was anything to warn of.
int Warnings(const Selection& selection) {
    for (const std::string& line : selection.warnings)
        Say(line);
    return BoxesShown() > 0 || !selection.warnings.empty() ? 2 : 0;
}

// "-o -": the archive is written whole into a file of the tool's own, then copied to
// standard output; the entries -v names go to standard error.
int PackToStandardOutput(PackRequest request, const Library& library) {
    if (sys::StandardOutputIsTerminal()) {
        Say("standard output is a terminal, which takes no archive: redirect it, or give "
            "-o ARCHIVE");
        return 1;
    }
    ScratchFile scratch;
    std::optional<std::string> name = LibraryArchive(request.folder, "");
    if (!scratch.Make(name ? LastName(*name) : "archive.pbo")) return 1;
    request.archive = scratch.Path();
    request.destination.clear();
    request.backup = false;
    Selection selection{request, {}, {}, {}};
    if (IsFolder(request.folder) && !Gather(selection, request.folder)) return 1;
    if (!Pack(request, library, request.folder, "", selection, true)) return 1;
    if (request.verbose) {
        ClearProgress();
        std::fputs("-\n", stderr);
    }
    return CopyToStandardOutput(scratch.Path()) ? Warnings(selection) : 1;
}

// A DEST that names the archive rather than its folder: "-" for standard output, or a name
// ending in ".pbo", in any case, that is not a folder.
bool NamesArchive(const std::string& destination) {
    if (destination == "-") return true;
    if (destination.empty() || sys::IsSeparator(destination.back()) || IsFolder(destination))
        return false;
    return HasArchiveExtension(destination);
}

} // namespace

int PackCommand(const PackRequest& given, const Library& library) {
    PackRequest request = given;
    if (!request.archive && NamesArchive(request.destination)) {
        request.archive = request.destination;
        request.destination.clear();
    }
    if (request.prefix && request.prefix->empty()) {
        Say("--prefix needs a text that is not empty");
        return 1;
    }
    if (request.prefix && request.prefix->find_first_of("\r\n") != std::string::npos) {
        Say("--prefix cannot hold a line break");
        return 1;
    }
    if (request.archive == "-") return PackToStandardOutput(request, library);
    const std::string& folder = request.folder;
    std::string destination = request.destination;
    std::string archive;
    // A folder that is missing is the library's to report; only for one that is there are the
    // folders of the archive made.
    bool folderThere = IsFolder(folder);
    if (!LibraryArchive(folder, "")) folderThere = false;
    if (request.archive) {
        archive = *request.archive;
        if (LastName(archive).empty() || sys::IsSeparator(archive.back())) {
            Say("-o needs the archive's file name: " + archive);
            return 1;
        }
        if (IsFolder(archive)) {
            Say("-o names a folder: " + archive);
            return 1;
        }
        std::string archiveFolder = FolderPart(archive);
        if (folderThere && !archiveFolder.empty() && !MakeFolders(archiveFolder)) return 1;
        destination.clear();
    } else {
        if (folderThere && !destination.empty() && !MakeFolders(destination)) return 1;
        archive = LibraryArchive(folder, destination).value_or("");
    }

    Selection selection{request, {}, {}, {}};
    if (folderThere && !Gather(selection, folder)) return 1;
    std::optional<std::pair<dev_t, ino_t>> old = IdentityOf(archive);
    if (!Pack(request, library, folder, destination, selection)) {
        if (old && IdentityOf(archive) == old)
            Say("the archive is as it was: " + archive);
        else if (old && IdentityOf(archive + ".bak") == old)
            Say("the old archive is kept as " + archive + ".bak");
        return 1;
    }
    if (request.verbose) std::printf("%s\n", Printable(archive).c_str());
    return Warnings(selection);
}

} // namespace cli
