/*
 * Writes entries by full path, checking each level for a link as it goes. Open refuses a link as
 * the output folder, makes the folder, and notes the archive's volume and file index. Write makes
 * each level and looks at its attributes before going deeper, then opens the file without emptying
 * it. Only when the file has proved to be neither a link nor the archive is it cut to nothing,
 * filled, stamped and closed.
 */
#include <algorithm>
#include <utility>

#include "entry_folder.h"
#include "folders.h"
#include "pbo/file_times.h"
#include "pbo/unpack_safety.h"
#include "system.h"
#include "text.h"
#include "win32.h"

namespace cli {
namespace {

// Closes the handle on every path.
struct Handle {
    HANDLE handle = INVALID_HANDLE_VALUE;
    ~Handle() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

// INVALID_FILE_ATTRIBUTES has every bit set and would pass for a link, so a path that cannot be
// looked at is ruled out first. Any reparse point counts as a link here, junctions included.
bool IsLinkAttributes(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

} // namespace

// What stays the same for all entries of one unpacking: the folder, the archive's identity and the
// zone values for the stamps.
struct EntryFolder::State {
    std::string output;
    BY_HANDLE_FILE_INFORMATION archive; // zero when the archive could not be opened
    LONG bias;
    int64_t localOffset; // taken once: each look reads the zone's data
};

EntryFolder::EntryFolder(std::unique_ptr<State> state) : state_(std::move(state)) {}
EntryFolder::~EntryFolder() = default;

std::unique_ptr<EntryFolder> EntryFolder::Open(const std::string& output,
                                               const std::string& archive) {
    if (IsLinkAttributes(GetFileAttributesA(output.c_str()))) {
        Say("cannot unpack into " + output + ": it is a link");
        return nullptr;
    }
    if (!MakeFolders(output)) return nullptr;
    auto state =
        std::make_unique<State>(State{output, {}, pbo::StandardBias(), pbo::LocalOffsetNow()});
    // Access 0 asks for the file's information alone, not its data. A failure is not an error:
    // archive stays zero and Write skips the comparison.
    Handle file{CreateFileA(archive.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr)};
    if (file.handle != INVALID_HANDLE_VALUE)
        GetFileInformationByHandle(file.handle, &state->archive);
    return std::unique_ptr<EntryFolder>(new EntryFolder(std::move(state)));
}

// The levels are made and checked one by one, and the file is opened as itself, never its
// target, so that a link in the way is found and the entry left out.
Written EntryFolder::Write(const pbo::PboEntry& entry, std::span<const uint8_t> data,
                           std::string* leftOut) {
    const std::string& output = state_->output;
    std::string shown = output + "/" + SystemPath(entry.fileName);
    std::vector<std::string> levels = pbo::Levels(entry.fileName);
    std::string path = output;
    for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
        const std::string& level = levels[i];
        if (level.empty()) continue;
        path += "/" + level;
        // Made first and looked at afterwards: a name that already exists may be a folder, a link
        // or a file, and the attributes below tell which.
        if (!CreateDirectoryA(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            Say("cannot create folder " + path + ": " + sys::LastErrorText());
            return Written::failed;
        }
        const DWORD attributes = GetFileAttributesA(path.c_str());
        if (IsLinkAttributes(attributes)) {
            *leftOut = "left out " + shown + ": a link stands at " + path;
            return Written::leftOut;
        }
        // Catches a plain file standing where a folder is needed; ERROR_ALREADY_EXISTS let it
        // through above.
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            Say("cannot create folder " + path + ": it is not a folder");
            return Written::failed;
        }
    }
    path += "/" + levels.back();
    // OPEN_ALWAYS keeps the content of an existing file, which matters if it is the archive.
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself instead of its target, and share mode 0
    // keeps others from opening the file meanwhile.
    Handle file{CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE) {
        // A link to a folder cannot be opened as a file and ends up here, so the attributes are
        // asked before this counts as a failure.
        if (IsLinkAttributes(GetFileAttributesA(path.c_str()))) {
            *leftOut = "left out " + shown + ": a link stands there";
            return Written::leftOut;
        }
        Say("cannot create file " + shown + ": " + sys::LastErrorText());
        return Written::failed;
    }
    BY_HANDLE_FILE_INFORMATION own{};
    if (GetFileInformationByHandle(file.handle, &own)) {
        // A link to a file does open, as itself, and shows by its attributes. It must be caught
        // before SetEndOfFile and the writing.
        if (own.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            *leftOut = "left out " + shown + ": a link stands there";
            return Written::leftOut;
        }
        const BY_HANDLE_FILE_INFORMATION& archive = state_->archive;
        // An existing file has at least one link, so 0 means that the archive was not opened and
        // there is nothing to compare. Volume serial number and file index together recognise the
        // archive under any other name.
        if (archive.nNumberOfLinks != 0 &&
            own.dwVolumeSerialNumber == archive.dwVolumeSerialNumber &&
            own.nFileIndexHigh == archive.nFileIndexHigh &&
            own.nFileIndexLow == archive.nFileIndexLow) {
            *leftOut = "left out " + shown + ": it is the archive being read";
            return Written::leftOut;
        }
    }
    // The file pointer still stands at 0, so this empties a file that was there before; otherwise
    // a longer old content would leave its tail behind the new data.
    bool written = SetEndOfFile(file.handle) != 0;
    for (std::size_t done = 0; written && done < data.size();) {
        // WriteFile counts in 32 bits, so the data goes in pieces of at most 1 GiB: 3 GiB take
        // three full writes. put is what was really written, and 0 ends the loop as failed.
        const DWORD piece = DWORD(std::min<std::size_t>(data.size() - done, 1u << 30));
        DWORD put = 0;
        written = WriteFile(file.handle, data.data() + done, piece, &put, nullptr) && put > 0;
        done += put;
    }
    if (written) {
        std::optional<FILETIME> time =
            pbo::PboTimeToFileTime(entry.timeStamp, state_->bias, state_->localOffset);
        // The nulls leave the creation and access times alone. Without a time the file keeps that
        // of its writing, and setting it comes after the last write, which would change it.
        if (time) SetFileTime(file.handle, nullptr, nullptr, &*time);
    }
    // Closing is part of the result, so it is done and checked here; the exchange keeps the
    // destructor from closing the handle again.
    if (!written || !CloseHandle(std::exchange(file.handle, INVALID_HANDLE_VALUE))) {
        Say("cannot write file " + shown + ": " + sys::LastErrorText());
        return Written::failed;
    }
    return Written::yes;
}

} // namespace cli
