// Packing a folder tree: argument checks, archive name, backup, creation, the walk and the
// entry table are shared; the data pass is the stored copy or the compressed one.
#include <algorithm>
#include <limits>
#include <memory>

#include "archive_header.h"
#include "archive_target.h"
#include "file_times.h"
#include "folder_scan.h"
#include "operations.h"
#include "pack_steps.h"
#include "paths.h"
#include "paths/archive_name.h"
#include "pbo/core/header_files.h"
#include "progress.h"
#include "texts.h"

namespace pbo {
namespace {

// Refuses a walk that met an entry changed or unreadable, one the table cannot hold, or a
// file the format cannot describe.
bool CheckScan(const Report& report, const std::string& source, const FolderScan& scan) {
    if (scan.changed) {
        ShowFailure(report, {texts::kFileChanged, *scan.changed});
        return false;
    }
    if (scan.unreadable) {
        ShowFailure(report, {texts::kCannotReadFile, *scan.unreadable});
        return false;
    }
    if (scan.tooMany) {
        ShowFailure(report, {texts::kTooManyFiles, source, texts::kAtMostEntries});
        return false;
    }
    for (const ScannedFile& file : scan.files) {
        // A name cut to what a record holds would be another file's, or none.
        if (file.nameCut) {
            ShowFailure(report, {texts::kFilePathTooLong, JoinPath(source, file.name)});
            return false;
        }
        if (file.size > uint64_t(std::numeric_limits<int32_t>::max())) {
            ShowFailure(report, {texts::kFileTooLarge, JoinPath(source, file.name)});
            return false;
        }
    }
    return true;
}

// An entry's time stamp: the file's last-write time, unless the options set or clamp it.
int32_t EntryTime(const ScannedFile& file, LONG bias, int64_t localOffset,
                  const PackOptions& options) {
    if (options.entryTime) return *options.entryTime;
    const int32_t time = FileTimeToPboTime(file.lastWrite, bias, localOffset);
    return options.latestTime ? std::min(time, *options.latestTime) : time;
}

// The entries of the walk. A compressed entry's dataSize is its file's size until its block
// is written.
std::vector<PboEntry> ListEntries(const FolderScan& scan, PackKind kind, LONG bias,
                                  const PackOptions& options, int64_t& total) {
    std::vector<PboEntry> entries;
    entries.reserve(scan.files.size());
    total = 0;
    const int64_t localOffset = LocalOffsetNow();
    for (const ScannedFile& file : scan.files) {
        PboEntry entry;
        entry.fileName = file.name;
        entry.timeStamp = EntryTime(file, bias, localOffset, options);
        entry.dataSize = int32_t(file.size);
        // An empty file has no block to be smaller than its data.
        if (kind == PackKind::compressed && !(options.storeUnshrunk && file.size == 0)) {
            entry.packingMethod = kCompressedMethod;
            entry.originalSize = int32_t(file.size);
        }
        total += entry.dataSize;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The size of the archive written so far.
int64_t ArchiveSize(HANDLE file) {
    return int64_t(SizeOf(file).value_or(0));
}

// The archive's first bytes: the header extension, if any, then the entry table.
std::vector<uint8_t> LayOutArchiveStart(std::span<const uint8_t> header,
                                        std::span<const PboEntry> entries) {
    std::vector<uint8_t> start(header.begin(), header.end());
    std::vector<uint8_t> table = LayOutEntryTable(entries);
    start.insert(start.end(), table.begin(), table.end());
    return start;
}

// Where each entry's dataSize field lies in the archive, the table following the header.
std::vector<int64_t> DataSizeFields(std::span<const uint8_t> header,
                                    std::span<const PboEntry> entries) {
    std::vector<int64_t> fields;
    fields.reserve(entries.size());
    for (std::size_t offset : DataSizeFieldOffsets(entries))
        fields.push_back(int64_t(header.size() + offset));
    return fields;
}

bool Pack(const Report& report, std::string source, std::string destination, PackKind kind,
          const PackOptions& options) {
    if (!IsExistingFolder(source)) {
        ShowFailure(report, {texts::kDirectoryDoesNotExist, source});
        return false;
    }
    if (!destination.empty() && !IsExistingFolder(destination)) {
        ShowFailure(report, {texts::kDirectoryDoesNotExist, destination});
        return false;
    }
    ResetProgress(report);

    source = WithoutTrailingSeparators(std::move(source));
    if (!destination.empty() && !IsSeparator(destination.back())) destination += "\\";
    std::optional<std::string> named =
        options.archive ? options.archive : ArchiveName(source, destination);
    if (!named) {
        ShowFailure(report, {texts::kNoArchiveName, source});
        return false;
    }
    std::string archive = std::move(*named);
    // Cut to its first characters, the name would be another file's, which the backup step
    // would rename and whose own backup it would delete.
    if (archive.size() > kMaxPathLength) {
        ShowFailure(report, {texts::kFilePathTooLong, archive});
        return false;
    }
    std::string backup = archive + ".bak";
    LONG bias = StandardBias();

    // Counted before anything is renamed or written, so a tree that cannot be packed
    // leaves the old archive where it is.
    std::optional<std::vector<std::string>> headerTexts;
    std::vector<uint8_t> header;
    {
        // Links followed are opened even here: what they lead to decides what they count as.
        FolderScan listed = ScanFolder(source, kMaxEntries, nullptr, options.selection.followLinks,
                                       options.nameOrder, &options.selection);
        if (!ReadFolderHeader(report, source, listed.headerFiles, options, headerTexts))
            return false;
        if (headerTexts) header = LayOutHeaderExtension(*headerTexts);
        if (!CheckScan(report, source, listed)) return false;
        int64_t total = 0;
        if (!CheckReadsBack(
                report, source,
                LayOutArchiveStart(header, ListEntries(listed, kind, bias, options, total))))
            return false;
    }

    ArchiveTarget target(report, archive, options);
    if (!target.Open()) return false;
    HANDLE file = target.File();

    // Listed after the archive exists; an archive inside the folder is left out of the walk,
    // however its path is spelled.
    SetControlText(report, report.controls.label, texts::kReadEntries);
    std::optional<FileIdentity> identity = target.Identity();
    const std::string& path = target.Written();
    LeftOutFile self{path.substr(LastNameStart(path)), identity.value_or(FileIdentity{})};
    FolderScan scan = ScanFolder(source, kMaxEntries, identity ? &self : nullptr, true,
                                 options.nameOrder, &options.selection, true);
    if (!CheckScan(report, source, scan)) return false;
    int64_t total = 0;
    std::vector<PboEntry> entries = ListEntries(scan, kind, bias, options, total);
    std::vector<FileIdentity> identities;
    identities.reserve(scan.files.size());
    for (const ScannedFile& listed : scan.files)
        identities.push_back(listed.identity);
    scan = FolderScan{};

    std::vector<uint8_t> table = LayOutArchiveStart(header, entries);
    if (!CheckReadsBack(report, source, table)) return false;
    const std::size_t probed = std::min(table.size(), kHeaderBlockProbe);
    PackJob job{.report = report,
                .source = source,
                .archive = archive,
                .file = file,
                .entries = entries,
                .identities = identities,
                .total = total,
                .tableEnd = int64_t(table.size()),
                .head = std::vector<uint8_t>(table.begin(), table.begin() + std::ptrdiff_t(probed)),
                .dataSizeFields = DataSizeFields(header, entries),
                .storeUnshrunk = options.storeUnshrunk,
                .followLinks = options.selection.followLinks};
    if (!WriteAll(file, table)) {
        ReportWriteFailure(job);
        return false;
    }
    table = {};
    bool written = kind == PackKind::compressed ? CompressData(job) : CopyStoredData(job);
    if (!written) return false;
    if (headerTexts && !AppendArchiveHash(file, ArchiveSize(file))) {
        ReportWriteFailure(job);
        return false;
    }
    return target.Finish();
}

} // namespace

const char* ReadListedProblem(const PackJob& job, const PboEntry& entry, int64_t expected,
                              EntryBytes& data) {
    switch (ReadFileOfSize(JoinPath(job.source, entry.fileName), job.ListedIdentity(entry),
                           std::size_t(expected), data, kSourceLead, kSourceSlack,
                           job.followLinks)) {
    case SizedRead::read:
        return nullptr;
    case SizedRead::otherSize:
        return texts::kFileChanged;
    case SizedRead::failed:
        break;
    }
    return texts::kCannotReadFile;
}

bool ReadListedFile(const PackJob& job, const PboEntry& entry, int64_t expected, EntryBytes& data) {
    const char* problem = ReadListedProblem(job, entry, expected, data);
    if (problem) ShowFailure(job.report, {problem, JoinPath(job.source, entry.fileName)});
    return problem == nullptr;
}

bool CheckReadsBack(const Report& report, const std::string& source,
                    std::span<const uint8_t> archiveStart) {
    if (!ReadsAsHeaderBlock(archiveStart)) return true;
    ShowFailure(report, {texts::kCannotPackFolder, source, texts::kWouldReadAsHeaderBlock});
    return false;
}

void ReportWriteFailure(const PackJob& job) {
    ShowFailure(job.report, {texts::kCannotWriteFile, job.archive});
}

namespace {

// Stored data is gathered into one buffer of this size and written when it is full, so that
// small files share a write and large ones pass through memory that stays in the cache.
constexpr std::size_t kCopyBuffer = std::size_t(1) << 20;

// Appends a listed file to the buffer, writing the buffer out each time it fills, and tells
// the host's own progress as its bytes go (`done` before it). The file must still have the
// size the walk saw, both when opened and while it is read.
bool CopyListedFile(const PackJob& job, const PboEntry& entry, uint8_t* buffer, std::size_t& filled,
                    int64_t done) {
    std::string path = JoinPath(job.source, entry.fileName);
    bool otherFile = false;
    FileHandle file = OpenListedFile(path, job.ListedIdentity(entry), otherFile, job.followLinks);
    const std::optional<uint64_t> size =
        file.IsOpen() ? SizeOf(file.Get()) : std::optional<uint64_t>();
    if (!otherFile && !size) {
        ShowFailure(job.report, {texts::kCannotReadFile, path});
        return false;
    }
    if (otherFile || *size != uint64_t(entry.dataSize)) {
        ShowFailure(job.report, {texts::kFileChanged, path});
        return false;
    }
    std::size_t left = std::size_t(entry.dataSize);
    while (left > 0) {
        if (filled == kCopyBuffer) {
            if (!WriteAll(job.file, {buffer, filled})) {
                ReportWriteFailure(job);
                return false;
            }
            filled = 0;
        }
        std::size_t piece = std::min(left, kCopyBuffer - filled);
        std::optional<std::size_t> read = ReadUpTo(file.Get(), buffer + filled, piece);
        if (!read) {
            ShowFailure(job.report, {texts::kCannotReadFile, path});
            return false;
        }
        if (*read < piece) {
            ShowFailure(job.report, {texts::kFileChanged, path});
            return false;
        }
        filled += piece;
        left -= piece;
        // The file's last piece is told with the update that follows it.
        if (left > 0)
            TellProgress(job.report, done + entry.dataSize - int64_t(left), job.total,
                         &entry.fileName, false);
    }
    return true;
}

} // namespace

bool CopyStoredData(const PackJob& job) {
    int64_t done = 0;
    auto buffer = std::make_unique_for_overwrite<uint8_t[]>(kCopyBuffer);
    std::size_t filled = 0;
    for (const PboEntry& entry : job.entries) {
        if (entry.dataSize <= 0) {
            TellProgress(job.report, done, job.total, &entry.fileName, true);
            continue;
        }
        if (!CopyListedFile(job, entry, buffer.get(), filled, done)) return false;
        done += entry.dataSize;
        UpdateProgress(job.report, done, job.total, &entry.fileName, true);
    }
    if (!WriteAll(job.file, {buffer.get(), filled})) {
        ReportWriteFailure(job);
        return false;
    }
    return true;
}

bool PackFolder(const Report& report, const std::string& source, const std::string& destination,
                PackKind kind, const PackOptions& options) {
    return Pack(report, CutPath(source), CutPath(destination), kind, options);
}

} // namespace pbo
