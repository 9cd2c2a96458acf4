// Unpacking: the archive's table read, the old output folder deleted, and every entry written
// as a file with its stored time, its data read entry by entry (and decoded ahead on worker
// threads, pbo/entry_feed.h).
#include <algorithm>
#include <deque>
#include <exception>
#include <limits>
#include <memory>

#include "archive_header.h"
#include "delete_tree.h"
#include "entry_feed.h"
#include "file_times.h"
#include "files.h"
#include "operations.h"
#include "ordered_pool.h"
#include "ordered_writes.h"
#include "paths.h"
#include "paths/unpack_folder.h"
#include "pbo/core/decoder.h"
#include "pbo/core/entry_names.h"
#include "pbo/core/entry_table.h"
#include "platform/in_folder.h"
#include "platform/volume.h"
#include "progress.h"
#include "texts.h"
#include "unpack_safety.h"
#include "write_order.h"

namespace pbo {
namespace {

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

// The threads that write the files while the entries after them are read and decoded, for
// stored archives as for compressed ones. File writes are mostly the system's work and scale
// to a few threads, not to every core; one thread writes them in turn when the disk might
// fill up.
int WriterThreads(const std::string& output, const EntryTable& table) {
    const int threads = CodecThreads();
    if (threads < 2) return 0;
    if (!RoomForAll(output, table)) return 1;
    return std::clamp(threads / 3, 1, 4);
}

// What the host sees of the entries while their writes go on beside the reading of those
// after them: each entry's decoder marks, then its update or its box, in the order they come
// when each entry is written before the next is read. An entry's marks are shown at once
// while no write before it is outstanding, else kept with it until those writes are taken.
class HostInTurn {
  public:
    HostInTurn(const Report& report, EntryFeed& feed, OrderedWrites& writes, StepProgress& progress)
        : report_(report), feed_(feed), writes_(writes), progress_(progress) {}

    // The hook for the entry being read: it only shows or keeps the marks.
    ProgressHook Hook() { return ProgressHook{&Mark, this}; }
    // The entry about to be read, named in the host's own progress with its marks.
    void Reading(const std::string& name) {
        reading_ = &name;
        if (turns_.empty()) progress_.entry = &name;
    }
    // The entry read was handed on to the writes, with the count its update shows; `write`:
    // it is written as a file, not left out.
    void Handed(int64_t processed, bool write) {
        turns_.push_back({processed, std::move(marks_), reading_, write});
        marks_.clear();
    }
    // Takes the outcomes of the writes that are done, waiting while more than `most` are not:
    // for each, its entry's marks then its update, or its box (false).
    bool Collect(std::size_t most = std::numeric_limits<std::size_t>::max()) {
        while (!turns_.empty()) {
            // The entry's decoder marks, then its write's (the host's own progress only, as
            // packing tells a large stored file's), then its update.
            Turn& front = turns_.front();
            progress_.entry = front.name;
            for (int64_t count : front.marks)
                OnProgressStep(&progress_, count);
            front.marks.clear();
            std::optional<WriteFailure> outcome =
                writes_.Take(turns_.size() > most, ProgressHook{&WriteMark, this});
            if (!outcome) break;
            Turn turn = std::move(turns_.front());
            turns_.pop_front();
            feed_.Release();
            if (outcome->problem) {
                turns_.clear();
                ShowFailure(report_, {outcome->problem, outcome->path, texts::kProcessAborted,
                                      outcome->systemError});
                return false;
            }
            UpdateProgress(report_, turn.processed, progress_.total, turn.name, turn.write);
        }
        if (!turns_.empty()) return true;
        progress_.entry = reading_;
        for (int64_t count : marks_)
            OnProgressStep(&progress_, count);
        marks_.clear();
        return true;
    }

  private:
    struct Turn {
        int64_t processed;
        std::vector<int64_t> marks;
        const std::string* name;
        bool write;
    };
    static void WriteMark(void* context, int64_t count) {
        auto* self = static_cast<HostInTurn*>(context);
        TellProgress(self->report_, count, self->progress_.total, self->progress_.entry, false);
    }
    static void Mark(void* context, int64_t count) {
        auto* self = static_cast<HostInTurn*>(context);
        if (self->turns_.empty())
            OnProgressStep(&self->progress_, count);
        else
            self->marks_.push_back(count);
    }

    const Report& report_;
    EntryFeed& feed_;
    OrderedWrites& writes_;
    StepProgress& progress_;
    std::deque<Turn> turns_;     // one per entry handed on whose outcome is not taken
    std::vector<int64_t> marks_; // of the entry being read, while writes are outstanding
    const std::string* reading_ = nullptr;
};

// Whether the options choose the entry; marks the patterns that choose it.
bool Chosen(const UnpackOptions& options, const std::string& name, std::vector<bool>& matched) {
    if (options.patterns.empty()) return true;
    bool chosen = false;
    for (std::size_t p = 0; p < options.patterns.size(); ++p)
        if (MatchesPattern(options.patterns[p], name)) chosen = matched[p] = true;
    return chosen;
}

// Queued beyond this many writes, the calling thread waits for them.
constexpr std::size_t kMostQueued = 256;
// Compressed entries larger than this are decoded with no write before them outstanding.
constexpr int32_t kLiveMarksFrom = 8 << 20;

// The archive opened and its table read, and the output folder made empty and opened: what
// the entries are written into. Every check that can refuse the call comes before anything
// is deleted.
struct UnpackTarget {
    ArchiveFile file;
    EntryTable table;
    std::string output;
    FileHandle folder; // every entry is written below it, level by level, never through a link
};

bool PrepareUnpack(const Report& report, const std::string& archive, const std::string& destination,
                   const UnpackOptions& options, UnpackTarget& target) {
    if (!IsExistingFile(archive)) {
        ShowFailure(report, {texts::kFileDoesNotExist, archive});
        return false;
    }
    ResetProgress(report);

    SetControlText(report, report.controls.label, texts::kLoadFile);
    EntryTable& table = target.table;
    if (!LoadArchive(archive, target.file, table)) {
        ShowFailure(report, {texts::kCannotReadFile, archive});
        return false;
    }

    SetControlText(report, report.controls.label, texts::kReadEntries);
    if (table.status == TableStatus::tooManyEntries) {
        ShowFailure(report, {texts::kTooManyEntries, archive, texts::kAtMostEntries});
        return false;
    }

    const std::string& output = target.output = UnpackFolder(archive, destination);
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

    ShowPercent(report, 0);
    if (!IsLinkAt(output) && CreateFolderTree(output))
        target.folder = FileHandle(CreateFileA(
            output.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!target.folder.IsOpen() || !GetFileInformationByHandle(target.folder.Get(), &information) ||
        (information.dwFileAttributes &
         (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != FILE_ATTRIBUTE_DIRECTORY) {
        ShowFailure(report, {texts::kCannotCreateFolder, output});
        return false;
    }
    return !table.headerExtension || !options.patterns.empty() ||
           WriteFolderHeader(report, output, target.folder.Get(), table.headerTexts);
}

// Every entry read, decoded and handed on to be written, its outcome shown in turn.
bool WriteEntries(const Report& report, const std::string& archive, const UnpackOptions& options,
                  UnpackTarget& target) {
    const EntryTable& table = target.table;
    const std::string& output = target.output;
    const LONG bias = StandardBias();
    EntryFeed feed(target.file.file.Get(), target.file.size,
                   table.status == TableStatus::complete ? table.dataOffset : target.file.size,
                   table.entries, CodecThreads());
    StepProgress progress{&report, table.progressTotal};
    // The entries' folders, made or opened once each in this call; the writers share them.
    FoldersBelowOutput folders(output, target.folder.Get());
    const int64_t localOffset = LocalOffsetNow();
    // The first entry whose data the archive ends inside: it and those after it are written
    // with what is left, and the call fails at the end.
    const PboEntry* firstCut = nullptr;
    const int writers = WriterThreads(output, table);
    const std::vector<bool> alone =
        writers > 1 ? WritesThatMeet(table.entries, output) : std::vector<bool>();
    OrderedWrites writes(output, target.folder.Get(), writers);
    HostInTurn host(report, feed, writes, progress);
    std::string leftOut; // a line for each entry never written
    std::vector<bool> matched(options.patterns.size(), false);
    int64_t processed = 0;
    for (std::size_t index = 0; index < table.entries.size(); ++index) {
        const PboEntry& entry = table.entries[index];
        host.Reading(entry.fileName);
        // A stored entry is written as read; a compressed one is decoded.
        // An entry that takes a while to decode shows its marks as they come, to a host that
        // pumps its window on them: the writes before it are waited for first.
        if (IsCompressed(entry) && entry.originalSize > kLiveMarksFrom && !host.Collect(0))
            return false;
        std::optional<EntryData> next;
        // An entry that does not fit beside those handed on waits for their writes.
        while (!(next = feed.Next(processed, host.Hook())))
            if (!host.Collect(0)) return false;
        const EntryData& entryData = *next;
        const bool damaged = entryData.decoded && !entryData.result.intact() && !entryData.cut;
        if ((entryData.readFailed || entryData.endLost || damaged) && !host.Collect(0))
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
        processed += int64_t(entryData.bytes.size());
        if (entryData.decoded) ReportDamage(report, entry, entryData);
        if (entryData.cut && !firstCut) firstCut = &entry;

        // Into a folder that is kept, an entry cut short, and the empty ones after it, are not
        // written over the files of their names.
        bool write = false;
        if (!Chosen(options, entry.fileName, matched) || (options.keepFolder && firstCut)) {
            writes.Add([](WriteEffects&, ProgressHook) { return WriteFailure{}; }, false, {});
        } else if (const char* reason = LeftOutReason(entry.fileName)) {
            leftOut += "\r\n" + entry.fileName + " (" + reason + ")";
            writes.Add([](WriteEffects&, ProgressHook) { return WriteFailure{}; }, false, {});
        } else {
            writes.Add(FileWrite(folders, entry.fileName, entryData.bytes,
                                 PboTimeToFileTime(entry.timeStamp, bias, localOffset),
                                 processed - int64_t(entryData.bytes.size())),
                       !alone.empty() && alone[index], FolderOf(entry.fileName));
            write = true;
        }
        host.Handed(processed, write);
        if (!host.Collect(kMostQueued)) return false;
    }
    if (!host.Collect(0)) return false;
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

bool Unpack(const Report& report, const std::string& archive, const std::string& destination,
            const UnpackOptions& options) {
    UnpackTarget target;
    return PrepareUnpack(report, archive, destination, options, target) &&
           WriteEntries(report, archive, options, target);
}

} // namespace

bool UnpackArchive(const Report& report, const std::string& archive, const std::string& destination,
                   const UnpackOptions& options) {
    return Unpack(report, archive, CutPath(destination), options);
}

} // namespace pbo
