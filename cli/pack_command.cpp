#include "pack_command.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "archive_file.h"
#include "console_host.h"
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

// Through the library's fifth export, with the archive written under a temporary name and
// renamed over the archive's name once whole; an interrupt removes the temporary file. With
// `namesOnError`, -v names the entries on standard error.
bool Pack(const PackRequest& request, const Library& library, const std::string& folder,
          const std::string& destination, bool namesOnError = false) {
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
    return library.Run(call, request.verbose ? &folder : nullptr, namesOnError).value_or(false);
}

// Who a file is, to tell after a failure where the old archive stands.
std::optional<std::pair<dev_t, ino_t>> IdentityOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return std::pair{status.st_dev, status.st_ino};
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
    if (!Pack(request, library, request.folder, "", true)) return 1;
    if (request.verbose) {
        ClearProgress();
        std::fputs("-\n", stderr);
    }
    return CopyToStandardOutput(scratch.Path()) ? 0 : 1;
}

// A DEST that names the archive rather than its folder: "-" for standard output, or a name
// ending in ".pbo", in any case, that is not a folder.
bool NamesArchive(const std::string& destination) {
    if (destination == "-") return true;
    if (destination.empty() || sys::IsSeparator(destination.back()) || IsFolder(destination))
        return false;
    return HasArchiveExtension(destination);
}

// What the walk left out, each one line; 2 when there was anything to warn of.
int Warnings(const std::string& folder) {
    std::vector<std::string> leftOut = LeftOutOfWalk(folder);
    for (const std::string& line : leftOut)
        Say(line);
    return BoxesShown() > 0 || !leftOut.empty() ? 2 : 0;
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
    if (request.archive == "-") {
        int status = PackToStandardOutput(request, library);
        if (status != 0) return status;
        return Warnings(request.folder);
    }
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

    std::optional<std::pair<dev_t, ino_t>> old = IdentityOf(archive);
    if (!Pack(request, library, folder, destination)) {
        if (old && IdentityOf(archive) == old)
            Say("the archive is as it was: " + archive);
        else if (old && IdentityOf(archive + ".bak") == old)
            Say("the old archive is kept as " + archive + ".bak");
        return 1;
    }
    if (request.verbose) std::printf("%s\n", Printable(archive).c_str());
    return Warnings(folder);
}

} // namespace cli
