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
#include "pbo/delete_tree.h"
#include "pbo/entry_feed.h"
#include "pbo/file_times.h"
#include "pbo/files.h"
#include "pbo/operations.h"
#include "pbo/paths.h"
#include "pbo/progress.h"
#include "pbo/texts.h"
#include "pbo/unpack_folder.h"
#include "pbo/unpack_safety.h"
#include "pbo/worker_pool.h"

namespace pbo {
namespace {

// The problem of an entry's file that could not be written; nothing when it was written.
using WriteProblem = const char*;

// Opening for writing never follows a link standing at the path: such a link fails the open.
WriteProblem WriteEntryFile(const std::string& path, std::span<const uint8_t> data,
                            std::optional<FILETIME> time) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) return texts::kCannotCreateFile;
    if (!WriteAll(file.Get(), data)) return texts::kCannotWriteFile;
    if (time) SetFileTime(file.Get(), nullptr, nullptr, &*time); // a failure here is ignored
    return file.Close() ? nullptr : texts::kCannotWriteFile;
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
    ShowErrorBox(report, texts::kChecksumMismatch + entry.fileName + texts::kStoredChecksum +
                             SignedDecimal(data.storedChecksum) + texts::kComputedChecksum +
                             SignedDecimal(data.result.computedChecksum));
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
        ShowErrorBox(report, AbortText(texts::kFileDoesNotExist, archive));
        return false;
    }
    ResetProgress(report);
    LONG bias = StandardBias();

    SetControlText(report, report.controls.label, texts::kLoadFile);
    ArchiveFile file;
    EntryTable table;
    if (!LoadArchive(archive, file, table)) {
        ShowErrorBox(report, AbortText(texts::kCannotReadFile, archive));
        return false;
    }

    SetControlText(report, report.controls.label, texts::kReadEntries);
    if (table.status == TableStatus::tooManyEntries) {
        ShowErrorBox(report, BoxText(texts::kTooManyEntries, archive, texts::kAtMostEntries));
        return false;
    }

    std::string output = UnpackFolder(archive, destination);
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
        ShowErrorBox(report, AbortText(texts::kCannotUnpackIntoArchiveFolder, output));
        return false;
    }
    if (GetFileAttributesA(output.c_str()) != INVALID_FILE_ATTRIBUTES) DeleteFolderTree(output);

    int64_t processed = 0;
    ShowPercent(report, 0);
    if (IsLinkAt(output) || !CreateFolderTree(output)) {
        ShowErrorBox(report, AbortText(texts::kCannotCreateFolder, output));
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
            ShowErrorBox(report, AbortText(texts::kCannotReadFile, archive));
            return false;
        }
        if (entryData.endLost) {
            std::string problem = texts::kDamagedEndLost + entry.fileName;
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
                    ShowErrorBox(report, AbortText(texts::kCannotCreateFolder,
                                                   JoinPath(output, folderPart)));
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
        ShowErrorBox(report, AbortText(texts::kTableCut, archive));
        return false;
    }
    if (firstCut) {
        std::string problem = texts::kDataCut + firstCut->fileName;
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
        ShowErrorBox(report, AbortText(texts::kNoMemoryToUnpack, archive));
        return false;
    }
}

} // namespace pbo
