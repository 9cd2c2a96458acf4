// Unpacking: the archive is read whole, its table read, the old output folder deleted, and
// every entry written as a file with its stored time.
#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <unordered_set>

#include "pbo/archive_header.h"
#include "pbo/core/decoder.h"
#include "pbo/core/entry_table.h"
#include "pbo/entry_feed.h"
#include "pbo/files.h"
#include "pbo/folder_tree.h"
#include "pbo/operations.h"
#include "pbo/progress.h"
#include "pbo/worker_pool.h"

namespace pbo {
namespace {

// The path without the extension of its last name.
std::string WithoutExtension(const std::string& path) {
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < LastNameStart(path)) return path;
    return path.substr(0, dot);
}

// Destination + the archive's name without its extension, or that path beside the archive.
std::string OutputFolder(const std::string& archive, const std::string& destination) {
    if (destination.empty()) return WithoutExtension(archive);
    std::string name = WithoutExtension(archive.substr(LastNameStart(archive)));
    return JoinPath(destination, name);
}

// Why the output folder must not be deleted and made afresh, or nothing. A path cut to its
// first characters, and a last name of "", "." or "..", would name another folder: the
// destination itself, its parent or a sibling, with everything the user keeps there.
const char* OutputFolderProblem(const std::string& output) {
    if (output.size() > kMaxPathLength) return "Folder path is too long";
    std::string name = output.substr(LastNameStart(output));
    if (name.empty() || name == "." || name == "..") return "Archive name gives no folder name";
    return nullptr;
}

std::vector<std::string> Levels(const std::string& name) {
    std::vector<std::string> levels(1);
    for (char c : name) {
        if (c == '\\')
            levels.emplace_back();
        else
            levels.back() += c;
    }
    return levels;
}

// A name that would lead out of the output folder: a leading "\", a ":" or a ".." level.
bool LeadsOut(const std::string& name) {
    if (name.empty() || name.front() == '\\' || name.find(':') != std::string::npos) return true;
    std::vector<std::string> levels = Levels(name);
    return std::find(levels.begin(), levels.end(), "..") != levels.end();
}

bool IsLinkAt(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// True when the archive lies somewhere below the folder, so that deleting the folder would
// delete the archive with it.
bool LiesInside(const std::string& archive, const std::string& folder) {
    std::string file = ResolvedPath(archive);
    std::string root = ResolvedPath(folder);
    return !file.empty() && !root.empty() && file.size() > root.size() &&
           file.compare(0, root.size(), root) == 0 && IsSeparator(file[root.size()]);
}

// Creates folder with every missing parent.
bool CreateFolders(const std::string& folder) {
    for (std::size_t i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && !IsSeparator(folder[i])) continue;
        std::string prefix = folder.substr(0, i);
        if (!IsExistingFolder(prefix) && !CreateDirectoryA(prefix.c_str(), nullptr)) return false;
    }
    return true;
}

// Creates the folders of a relative path below root, refusing to pass through a link.
bool CreateFoldersBelow(const std::string& root, const std::string& relative) {
    std::string path = root;
    for (const std::string& level : Levels(relative)) {
        if (level.empty()) continue;
        path = CutPath(JoinPath(path, level));
        if (IsLinkAt(path)) return false;
        if (!IsExistingFolder(path) && !CreateDirectoryA(path.c_str(), nullptr)) return false;
    }
    return true;
}

// The problem of an entry's file that could not be written; nothing when it was written.
using WriteProblem = const char*;

// Opening for writing never follows a link standing at the path: such a link fails the open.
WriteProblem WriteEntryFile(const std::string& path, std::span<const uint8_t> data,
                            std::optional<FILETIME> time) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) return "Cann't create file";
    if (!WriteAll(file.Get(), data)) return "Cann't write file";
    if (time) SetFileTime(file.Get(), nullptr, nullptr, &*time); // a failure here is ignored
    return file.Close() ? nullptr : "Cann't write file";
}

// The file time of an entry's stamp; entries of one archive mostly share a stamp, so the last
// conversion (which consults the time zone) is kept.
struct TimeCache {
    LONG bias;
    int32_t stamp = 0;
    std::optional<FILETIME> time;
    bool filled = false;
    std::optional<FILETIME> Get(int32_t timeStamp) {
        if (!filled || timeStamp != stamp) {
            time = PboTimeToFileTime(timeStamp, bias);
            stamp = timeStamp;
            filled = true;
        }
        return time;
    }
};

std::string SignedDecimal(uint32_t value) {
    return std::to_string(int32_t(value));
}

// Reports a compressed entry that did not decode cleanly to a matching checksum, with the
// checksum stored where its dataSize says the block ends. A block that runs into the end of
// the archive is not reported here but marked as cut.
void ReportDamage(const Report& report, const PboEntry& entry, const EntryData& data) {
    if (data.result.intact() || data.cut) return;
    ShowErrorBox(report, "CRC is not matched. File is corrupted: " + entry.fileName +
                             "\r\nOriginal crc:\t" + SignedDecimal(data.storedChecksum) +
                             "\r\nCurrent crc:\t" + SignedDecimal(data.result.computedChecksum));
}

// The open archive; its data is read entry by entry after the table.
struct ArchiveFile {
    FileHandle file;
    uint64_t size = 0;
};

// Opens the archive and reads its start until its table is read.
bool LoadArchive(const std::string& archive, ArchiveFile& image, EntryTable& table) {
    image.file = OpenForReading(archive);
    HANDLE file = image.file.Get();
    if (!image.file.IsOpen()) return false;
    DWORD high = 0;
    SetLastError(ERROR_SUCCESS);
    DWORD low = GetFileSize(file, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return false;
    image.size = uint64_t(high) << 32 | low;

    std::vector<uint8_t> start;
    for (std::size_t want = std::size_t(64) << 10;; want *= 2) {
        const std::size_t have = start.size();
        const std::size_t more = std::size_t(std::min<uint64_t>(want, image.size) - have);
        start.resize(have + more);
        std::optional<std::size_t> read = ReadUpTo(file, start.data() + have, more);
        if (!read) return false;
        start.resize(have + *read);
        const bool atEnd = start.size() == image.size || *read < more;
        if (atEnd) image.size = start.size(); // fewer bytes than the size: the file shrank
        table = ReadEntryTable(start);
        if (table.status != TableStatus::truncated || atEnd) return true;
    }
}

bool Unpack(const Report& report, const std::string& archive, const std::string& destination) {
    if (!IsExistingFile(archive)) {
        ShowErrorBox(report, AbortText("File does not exists", archive));
        return false;
    }
    ResetProgress(report);
    LONG bias = StandardBias();

    SetControlText(report, report.controls.label, "load file");
    ArchiveFile file;
    EntryTable table;
    if (!LoadArchive(archive, file, table)) {
        ShowErrorBox(report, AbortText("Cann't read file", archive));
        return false;
    }

    SetControlText(report, report.controls.label, "read entries");
    if (table.status == TableStatus::tooManyEntries) {
        ShowErrorBox(report, "Too many entries in archive: \r\n" + archive +
                                 "\r\nAn archive holds at most 9999 entries.");
        return false;
    }

    std::string output = OutputFolder(archive, destination);
    if (const char* problem = OutputFolderProblem(output)) {
        ShowErrorBox(report, AbortText(problem, output));
        return false;
    }
    // Texts the folder could not keep would be lost by a repack: refused before anything is
    // deleted.
    if (table.headerExtension && !CheckHeaderKeepable(report, archive, table.headerTexts))
        return false;
    // An output folder that is a link is removed alone, so what it points at is safe.
    if (!IsLinkAt(output) && LiesInside(archive, output)) {
        ShowErrorBox(report,
                     AbortText("Cann't unpack into the folder that holds the archive", output));
        return false;
    }
    if (GetFileAttributesA(output.c_str()) != INVALID_FILE_ATTRIBUTES) DeleteFolderTree(output);

    int64_t processed = 0;
    SetControlText(report, report.controls.label, "0 %");
    if (IsLinkAt(output) || !CreateFolders(output)) {
        ShowErrorBox(report, AbortText("Cann't create folder", output));
        return false;
    }
    if (table.headerExtension && !WriteFolderHeader(report, output, table.headerTexts))
        return false;

    EntryFeed feed(file.file.Get(), file.size,
                   table.status == TableStatus::complete ? table.dataOffset : file.size,
                   table.entries, CodecThreads());
    StepProgress progress{&report, table.progressTotal};
    // Folders of entries already made (and checked for links) in this call: each is made once.
    std::unordered_set<std::string> madeFolders;
    TimeCache times{bias, 0, std::nullopt, false};
    // The first entry whose data the archive ends inside: it and those after it are written
    // with what is left, and the call fails at the end.
    const PboEntry* firstCut = nullptr;
    for (const PboEntry& entry : table.entries) {
        // A stored entry is written as read; a compressed one is decoded.
        const EntryData entryData = feed.Next(processed, ProgressHook{&OnProgressStep, &progress});
        if (entryData.readFailed) {
            ShowErrorBox(report, AbortText("Cann't read file", archive));
            return false;
        }
        if (entryData.endLost) {
            std::string problem = "Cann't find the end of the damaged data of " + entry.fileName;
            ShowErrorBox(report, AbortText(problem.c_str(), archive));
            return false;
        }
        const std::span<const uint8_t> data = entryData.bytes;
        const bool cut = entryData.cut;
        processed += int64_t(data.size());
        if (entryData.decoded) ReportDamage(report, entry, entryData);
        if (cut && !firstCut) firstCut = &entry;

        if (!LeadsOut(entry.fileName)) {
            std::size_t folderEnd = entry.fileName.rfind('\\');
            std::string folderPart = folderEnd == std::string::npos
                                         ? std::string()
                                         : entry.fileName.substr(0, folderEnd);
            std::string path = JoinPath(output, entry.fileName);
            if (!madeFolders.contains(folderPart)) {
                if (!CreateFoldersBelow(output, folderPart)) {
                    ShowErrorBox(report,
                                 AbortText("Cann't create folder", JoinPath(output, folderPart)));
                    return false;
                }
                madeFolders.insert(folderPart);
            }
            if (WriteProblem problem = WriteEntryFile(path, data, times.Get(entry.timeStamp))) {
                ShowErrorBox(report, AbortText(problem, path));
                return false;
            }
        }
        UpdateProgress(report, processed, table.progressTotal);
    }

    if (table.status == TableStatus::truncated) {
        ShowErrorBox(report, AbortText("Archive ends inside its entry table", archive));
        return false;
    }
    if (firstCut) {
        std::string problem = "Archive ends inside the data of " + firstCut->fileName;
        ShowErrorBox(report, AbortText(problem.c_str(), archive));
        return false;
    }
    return true;
}

} // namespace

bool UnpackArchive(const Report& report, const std::string& archive,
                   const std::string& destination) {
    try {
        return Unpack(report, archive, CutPath(destination));
    } catch (const std::bad_alloc&) {
        ShowErrorBox(report, AbortText("Not enough memory to unpack", archive));
        return false;
    }
}

} // namespace pbo
