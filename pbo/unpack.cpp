// Unpacking: the archive's table read, the old output folder deleted, and every entry written
// as a file with its stored time, its data read entry by entry (and decoded ahead on worker
// threads, pbo/entry_feed.h).
#include <algorithm>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <new>

#include "pbo/archive_header.h"
#include "pbo/core/decoder.h"
#include "pbo/core/entry_table.h"
#include "pbo/delete_tree.h"
#include "pbo/entry_feed.h"
#include "pbo/entry_names.h"
#include "pbo/entry_writer.h"
#include "pbo/file_times.h"
#include "pbo/files.h"
#include "pbo/operations.h"
#include "pbo/paths.h"
#include "pbo/progress.h"
#include "pbo/texts.h"
#include "pbo/unpack_folder.h"
#include "pbo/unpack_safety.h"
#include "pbo/worker_pool.h"
#include "pbo/write_order.h"
#include "platform/in_folder.h"
#include "platform/volume.h"

namespace pbo {
namespace {

// The problem of an entry's file that could not be written; nothing when it was written.
using WriteProblem = const char*;

// What an entry's write made, so that it can be taken back: the file, once it is there, and
// the folders made for it.
struct WriteEffects {
    std::string file; // its name in `folder`, or empty
    // The open folder the file is in; nothing for the output folder itself.
    std::shared_ptr<FileHandle> folder;
    std::vector<MadeFolder> folders;
};

// The file `name` of the open folder; a link standing at the name fails the open.
WriteProblem WriteEntryFile(HANDLE folder, const std::string& name, std::span<const uint8_t> data,
                            std::optional<FILETIME> time, WriteEffects& effects) {
    FileHandle file(platform::OpenInFolder(folder, name.c_str(), GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL));
    if (!file.IsOpen()) return texts::kCannotCreateFile;
    if (GetLastError() != ERROR_ALREADY_EXISTS) effects.file = name;
    bool written = WriteAll(file.Get(), data);
    if (written && time) SetFileTime(file.Get(), nullptr, nullptr, &*time); // may fail
    if (file.Close() && written) return nullptr;
    // A file that did not take all its data is never left as part of the entry; the write's
    // error stays the one to report.
    const DWORD error = GetLastError();
    platform::DeleteInFolder(folder, name.c_str());
    SetLastError(error);
    return texts::kCannotWriteFile;
}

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
    const std::optional<uint64_t> size = SizeOf(file);
    if (!size) return false;
    image.size = *size;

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

// Whether the output folder's volume has room for every entry's file and folders with a
// margin, in bytes and in files. Only then are files written side by side: on a disk that
// fills up, which file does not fit would depend on how the writes meet. The table's sizes
// are not trusted to add up: each entry counts the larger of its two sizes, never less than
// nothing, and every level of its name may be a folder to make.
bool RoomForAll(const std::string& output, const EntryTable& table) {
    ULARGE_INTEGER room{};
    if (!GetDiskFreeSpaceExA(output.c_str(), &room, nullptr, nullptr)) return false;
    constexpr uint64_t kPerFile = 8 << 10, kMargin = uint64_t(64) << 20, kSlotMargin = 1024;
    uint64_t bytes = 0, slots = 0;
    for (const PboEntry& entry : table.entries) {
        bytes += uint64_t(std::max({entry.originalSize, entry.dataSize, 0})) + kPerFile;
        slots += 1 + uint64_t(std::count(entry.fileName.begin(), entry.fileName.end(), '\\'));
    }
    if (room.QuadPart < bytes + kMargin) return false;
    std::optional<uint64_t> freeSlots = platform::FreeFileSlots(output.c_str());
    return !freeSlots || *freeSlots >= slots + kSlotMargin;
}

// The threads that write the files while blocks are decoded: with none to decode, the
// calling thread writes each entry as it reads it, from memory still in the cache. File
// writes are mostly the system's work and scale to a few threads, not to every core; one
// thread writes them in turn when the disk might fill up.
int WriterThreads(bool decodes, const std::string& output, const EntryTable& table) {
    const int threads = CodecThreads();
    if (!decodes || threads < 2) return 0;
    if (!RoomForAll(output, table)) return 1;
    return std::clamp(threads / 3, 1, 4);
}

// The entries' writes, which go on while the entries after them are read and decoded. What
// the host sees of an entry, its decoder marks, its box or its progress update, comes in the
// order it comes when each entry is written before the next is read: the marks of an entry
// are kept until the writes before it are done, and a box waits for all of them.
class WritesInTurn {
  public:
    // `output` is the folder the entries are written below.
    WritesInTurn(const Report& report, const std::string& output, HANDLE outputFolder,
                 EntryFeed& feed, StepProgress& progress, int threads)
        : report_(report), output_(output), outputFolder_(outputFolder), feed_(feed),
          progress_(progress), writer_(threads) {}

    // Hands on an entry's write (or nothing to write), with the count its update shows: what
    // it made goes in `effects`, and its folder below the output folder is `folder`. An entry
    // marked alone is written after those before it and before those after it.
    void Add(EntryWriter::Work work, int64_t processed, bool alone = false,
             std::shared_ptr<WriteEffects> effects = nullptr, std::string folder = {}) {
        records_.push_back({processed, std::move(marks_), std::move(effects), std::move(folder)});
        marks_.clear();
        writer_.Add(std::move(work), alone);
        Collect(kMostQueued);
    }
    // Takes the outcomes of the writes that are done, waiting while more than `most` are not:
    // for each, its entry's marks then its update, or its box (false).
    bool Collect(std::size_t most = std::numeric_limits<std::size_t>::max()) {
        if (failed_) return false;
        while (!records_.empty()) {
            std::optional<WriteFailure> outcome;
            std::exception_ptr thrown;
            try {
                outcome = writer_.Take(records_.size() > most);
            } catch (...) {
                thrown = std::current_exception();
            }
            if (!outcome && !thrown) break;
            Record record = std::move(records_.front());
            records_.pop_front();
            feed_.Release();
            if (thrown) {
                failed_ = true;
                TakeBackAfter(record.folder);
                std::rethrow_exception(thrown);
            }
            for (int64_t count : record.marks)
                OnProgressStep(&progress_, count);
            if (outcome->problem) {
                failed_ = true;
                TakeBackAfter(record.folder);
                ShowFailure(report_, {outcome->problem, outcome->path, texts::kProcessAborted,
                                      outcome->systemError});
                return false;
            }
            UpdateProgress(report_, record.processed, progress_.total);
        }
        if (!records_.empty()) return true;
        for (int64_t count : marks_)
            OnProgressStep(&progress_, count);
        marks_.clear();
        return true;
    }
    // A box was shown: nothing more goes to the host.
    bool Failed() const { return failed_; }
    ProgressHook Hook() { return ProgressHook{&Step, this}; }
    RoomHook Room() { return RoomHook{&MakeRoom, this}; }

  private:
    // Queued beyond this many, the calling thread waits for the writes.
    static constexpr std::size_t kMostQueued = 256;
    struct Record {
        int64_t processed;
        std::vector<int64_t> marks;
        std::shared_ptr<WriteEffects> effects;
        std::string folder;
    };
    // A write failed (its folder given): the writes after it that ran beside it are taken
    // back, their files first, then the folders made for them that nothing else holds (deepest
    // first), leaving the failed entry's own folders. What is left is what the failure would
    // leave if each entry were written before the next is read.
    void TakeBackAfter(const std::string& failedFolder) {
        writer_.Halt();
        const std::vector<std::string> needed = FoldersBelow(output_, failedFolder);
        std::vector<const MadeFolder*> folders;
        for (const Record& later : records_) {
            if (!later.effects) continue;
            // By its name in its open folder, so that no link swapped in on its path counts.
            if (!later.effects->file.empty())
                platform::DeleteInFolder(later.effects->folder ? later.effects->folder->Get()
                                                               : outputFolder_,
                                         later.effects->file.c_str());
            for (const MadeFolder& made : later.effects->folders)
                folders.push_back(&made);
        }
        std::sort(folders.begin(), folders.end(), [](const MadeFolder* a, const MadeFolder* b) {
            return a->path.size() > b->path.size();
        });
        // Each by its name in the open folder above it; one that is not empty stays.
        for (const MadeFolder* folder : folders)
            if (std::find(needed.begin(), needed.end(), folder->path) == needed.end())
                platform::RemoveFolderIn(folder->above ? folder->above->Get() : outputFolder_,
                                         folder->name.c_str());
    }
    static void Step(void* context, int64_t count) {
        auto* self = static_cast<WritesInTurn*>(context);
        if (!self->Collect()) return;
        if (self->records_.empty())
            OnProgressStep(&self->progress_, count);
        else
            self->marks_.push_back(count);
    }
    // The next entry does not fit beside those handed on: their writes are waited for.
    static void MakeRoom(void* context) { static_cast<WritesInTurn*>(context)->Collect(0); }

    const Report& report_;
    const std::string& output_;
    const HANDLE outputFolder_;
    EntryFeed& feed_;
    StepProgress& progress_;
    std::deque<Record> records_; // one per write handed on whose outcome is not taken
    std::vector<int64_t> marks_; // of the entry being read, while writes are under way
    bool failed_ = false;
    EntryWriter writer_; // last: it ends first, while what its works use is still there
};

// Whether the options choose the entry; marks the patterns that choose it.
bool Chosen(const UnpackOptions& options, const std::string& name, std::vector<bool>& matched) {
    if (options.patterns.empty()) return true;
    bool chosen = false;
    for (std::size_t p = 0; p < options.patterns.size(); ++p)
        if (MatchesPattern(options.patterns[p], name)) chosen = matched[p] = true;
    return chosen;
}

bool Unpack(const Report& report, const std::string& archive, const std::string& destination,
            const UnpackOptions& options) {
    if (!IsExistingFile(archive)) {
        ShowFailure(report, {texts::kFileDoesNotExist, archive});
        return false;
    }
    ResetProgress(report);
    LONG bias = StandardBias();

    SetControlText(report, report.controls.label, texts::kLoadFile);
    ArchiveFile file;
    EntryTable table;
    if (!LoadArchive(archive, file, table)) {
        ShowFailure(report, {texts::kCannotReadFile, archive});
        return false;
    }

    SetControlText(report, report.controls.label, texts::kReadEntries);
    if (table.status == TableStatus::tooManyEntries) {
        ShowFailure(report, {texts::kTooManyEntries, archive, texts::kAtMostEntries});
        return false;
    }

    std::string output = UnpackFolder(archive, destination);
    if (const char* problem = OutputFolderProblem(output)) {
        ShowFailure(report, {problem, output});
        return false;
    }
    // Texts the folder could not keep would be lost by a repack: refused before anything is
    // deleted.
    if (table.headerExtension && !CheckHeaderKeepable(report, archive, table.headerTexts))
        return false;
    // An output folder that is a link is removed alone, so what it points at is safe.
    if (!IsLinkAt(output) && LiesInside(archive, output)) {
        ShowFailure(report, {texts::kCannotUnpackIntoArchiveFolder, output});
        return false;
    }
    if (!options.keepFolder && GetFileAttributesA(output.c_str()) != INVALID_FILE_ATTRIBUTES)
        DeleteFolderTree(output);

    int64_t processed = 0;
    ShowPercent(report, 0);
    // Every entry is written below this handle, level by level, never through a link.
    FileHandle outputFolder;
    if (!IsLinkAt(output) && CreateFolderTree(output))
        outputFolder = FileHandle(CreateFileA(
            output.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION outputInformation{};
    if (!outputFolder.IsOpen() ||
        !GetFileInformationByHandle(outputFolder.Get(), &outputInformation) ||
        (outputInformation.dwFileAttributes &
         (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != FILE_ATTRIBUTE_DIRECTORY) {
        ShowFailure(report, {texts::kCannotCreateFolder, output});
        return false;
    }
    if (table.headerExtension && options.patterns.empty() &&
        !WriteFolderHeader(report, output, outputFolder.Get(), table.headerTexts))
        return false;

    EntryFeed feed(file.file.Get(), file.size,
                   table.status == TableStatus::complete ? table.dataOffset : file.size,
                   table.entries, CodecThreads());
    StepProgress progress{&report, table.progressTotal};
    // The entries' folders, made or opened once each in this call; the writers share them.
    FoldersBelowOutput folders(output, outputFolder.Get());
    const int64_t localOffset = LocalOffsetNow();
    // The first entry whose data the archive ends inside: it and those after it are written
    // with what is left, and the call fails at the end.
    const PboEntry* firstCut = nullptr;
    const bool decodes = std::any_of(table.entries.begin(), table.entries.end(),
                                     [](const PboEntry& entry) { return IsCompressed(entry); });
    const int writers = WriterThreads(decodes, output, table);
    const std::vector<bool> alone =
        writers > 1 ? WritesThatMeet(table.entries, output) : std::vector<bool>();
    WritesInTurn writes(report, output, outputFolder.Get(), feed, progress, writers);
    std::string leftOut; // a line for each entry never written
    std::vector<bool> matched(options.patterns.size(), false);
    for (std::size_t index = 0; index < table.entries.size(); ++index) {
        const PboEntry& entry = table.entries[index];
        // A stored entry is written as read; a compressed one is decoded.
        EntryData entryData;
        try {
            entryData = feed.Next(processed, writes.Hook(), writes.Room());
        } catch (const std::bad_alloc&) {
            if (!writes.Collect(0)) return false;
            throw;
        }
        if (writes.Failed()) return false;
        const bool damaged = entryData.decoded && !entryData.result.intact() && !entryData.cut;
        if ((entryData.readFailed || entryData.endLost || damaged) && !writes.Collect(0))
            return false;
        if (entryData.readFailed) {
            ShowFailure(report, {texts::kCannotReadFile, archive});
            return false;
        }
        if (entryData.endLost) {
            std::string problem = texts::kDamagedEndLost + entry.fileName;
            ShowFailure(report, {problem.c_str(), archive});
            return false;
        }
        const std::span<const uint8_t> data = entryData.bytes;
        const bool cut = entryData.cut;
        processed += int64_t(data.size());
        if (entryData.decoded) ReportDamage(report, entry, entryData);
        if (cut && !firstCut) firstCut = &entry;

        // Into a folder that is kept, an entry cut short, and the empty ones after it, are not
        // written over the files of their names.
        if (!Chosen(options, entry.fileName, matched) || (options.keepFolder && firstCut)) {
            writes.Add([] { return WriteFailure{}; }, processed);
            continue;
        }
        if (const char* reason = LeftOutReason(entry.fileName)) {
            leftOut += "\r\n" + entry.fileName + " (" + reason + ")";
            writes.Add([] { return WriteFailure{}; }, processed);
            continue;
        }
        std::size_t folderEnd = entry.fileName.rfind('\\');
        std::string folderPart =
            folderEnd == std::string::npos ? std::string() : entry.fileName.substr(0, folderEnd);
        std::string path = JoinPath(output, entry.fileName);
        std::string name =
            entry.fileName.substr(folderEnd == std::string::npos ? 0 : folderEnd + 1);
        const std::optional<FILETIME> time = PboTimeToFileTime(entry.timeStamp, bias, localOffset);
        auto effects = std::make_shared<WriteEffects>();
        writes.Add(
            [&output, &outputFolder, &folders, &archive, folderPart, name = std::move(name),
             path = std::move(path), data, time, effects]() -> WriteFailure {
                try {
                    std::shared_ptr<FileHandle> opened;
                    if (!folderPart.empty()) {
                        opened = folders.Open(folderPart, effects->folders);
                        if (!opened)
                            return {texts::kCannotCreateFolder, JoinPath(output, folderPart),
                                    GetLastError()};
                    }
                    // A folder path cut to the longest a path may be is not the entry's.
                    if (JoinPath(output, folderPart).size() > kMaxPathLength)
                        return {texts::kCannotCreateFile, path};
                    effects->folder = opened;
                    HANDLE folder = opened ? opened->Get() : outputFolder.Get();
                    if (WriteProblem problem = WriteEntryFile(folder, name, data, time, *effects))
                        return {problem, path, GetLastError()};
                    return {};
                } catch (const std::bad_alloc&) {
                    return {texts::kNoMemoryToUnpack, archive};
                }
            },
            processed, !alone.empty() && alone[index], effects, folderPart);
    }
    if (!writes.Collect(0)) return false;
    // One box names every entry left out, so the host knows before it reports success.
    if (!leftOut.empty())
        ShowErrorBox(report, std::string(texts::kEntriesLeftOut) + ": \r\n" + output + leftOut);

    if (table.status == TableStatus::truncated) {
        ShowFailure(report, {texts::kTableCut, archive});
        return false;
    }
    if (firstCut) {
        std::string problem = texts::kDataCut + firstCut->fileName;
        ShowFailure(report, {problem.c_str(), archive});
        return false;
    }
    for (std::size_t p = 0; p < matched.size(); ++p)
        if (!matched[p]) {
            std::string problem = texts::kNoEntryMatches + options.patterns[p];
            ShowFailure(report, {problem.c_str(), archive});
            return false;
        }
    return true;
}

} // namespace

bool UnpackArchive(const Report& report, const std::string& archive, const std::string& destination,
                   const UnpackOptions& options) {
    try {
        return Unpack(report, archive, CutPath(destination), options);
    } catch (const std::bad_alloc&) {
        ShowFailure(report, {texts::kNoMemoryToUnpack, archive});
        return false;
    }
}

} // namespace pbo
