#include "unpack_command.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "archive_file.h"
#include "console_host.h"
#include "folders.h"
#include "paths/unpack_folder.h"
#include "pbo/core/entry_names.h"
#include "pbo/core/stored_names.h"
#include "system.h"
#include "test_archive.h"
#include "text.h"

namespace cli {
namespace {

// The folder the library's unpack writes into, as the system spells it.
std::string OutputFolder(const std::string& archive, const std::string& destination) {
    return SystemPath(pbo::UnpackFolder(archive, destination));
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
// unpack uses, deleting nothing there.
bool Unpack(const UnpackRequest& request, const Library& library) {
    std::vector<LPCSTR> patterns;
    for (const std::string& pattern : request.patterns)
        patterns.push_back(pattern.c_str());
    VelkorRequest call{};
    call.operation = VELKOR_OPERATION_UNPACK;
    call.source = request.archive.c_str();
    call.destination = request.destination.c_str();
    call.flags = patterns.empty() ? 0 : VELKOR_KEEP_FOLDER;
    call.patterns = patterns.data();
    call.patternCount = DWORD(patterns.size());
    const std::string output = OutputFolder(request.archive, request.destination);
    return library.Run(call, request.verbose ? &output : nullptr).value_or(false);
}

} // namespace

int UnpackCommand(const UnpackRequest& request, const Library& library) {
    // A device or a named pipe may never end: only files are unpacked.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(request.archive, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
        !std::filesystem::is_directory(status)) {
        Say(request.archive + " is not a regular file");
        return 1;
    }
    // The library's unpack replaces the output folder whole: one that holds files is only
    // given up when asked for, and then only for an archive that is whole. With patterns,
    // nothing there is deleted.
    std::string output = OutputFolder(request.archive, request.destination);
    Found before = WhatIsAt(output);
    if (before == Found::more && request.patterns.empty() && IsFile(request.archive)) {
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
    if (!Unpack(request, library)) {
        if (before != Found::more) TakeBack(output, before);
        return 1;
    }
    // The library names the entries it leaves out in a box of its own.
    if (request.verbose) std::printf("%s\n", Printable(request.archive).c_str());
    return BoxesShown() > 0 ? 2 : 0;
}

} // namespace cli
