#include "archive_target.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "paths.h"
#include "pbo/core/entry_table.h"
#include "texts.h"

namespace pbo {
namespace {

// A table is read in growing pieces from the archive's start; one larger than this is not
// taken for a whole archive's.
constexpr std::size_t kFirstTableRead = std::size_t(64) << 10;
constexpr std::size_t kLargestTableRead = std::size_t(64) << 20;

// Where the data of a complete table ends; nothing when a size is negative.
std::optional<uint64_t> DataEnd(const EntryTable& table) {
    uint64_t end = table.dataOffset;
    for (const PboEntry& entry : table.entries) {
        if (entry.dataSize < 0) return std::nullopt;
        end += uint64_t(entry.dataSize);
    }
    return end;
}

std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
    FileHandle file = OpenForReading(path);
    return file.IsOpen() ? IdentityOf(file.Get()) : std::nullopt;
}

// A name beside the archive that no other call picks: the archive's name, ".~" and six
// random hexadecimal digits.
std::string TemporaryName(const std::string& archive) {
    static thread_local std::mt19937 numbers{std::random_device{}()};
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".~%06x", unsigned(numbers() & 0xFFFFFF));
    return archive + suffix;
}

} // namespace

bool IsWholeArchive(const std::string& path) {
    FileHandle file = OpenForReading(path);
    if (!file.IsOpen()) return false;
    std::optional<uint64_t> size = SizeOf(file.Get());
    if (!size) return false;
    std::vector<uint8_t> head;
    for (std::size_t want = kFirstTableRead;; want *= 2) {
        std::size_t target =
            std::size_t(std::min<uint64_t>(*size, std::min(want, kLargestTableRead)));
        std::size_t had = head.size();
        head.resize(target);
        std::optional<std::size_t> read = ReadUpTo(file.Get(), head.data() + had, target - had);
        if (!read || *read != target - had) return false;
        EntryTable table = ReadEntryTable(head);
        if (table.status == TableStatus::tooManyEntries) return false;
        if (table.status == TableStatus::complete) {
            std::optional<uint64_t> end = DataEnd(table);
            if (!end) return false;
            return *size == *end || (table.headerExtension && *size == *end + kArchiveHashSize);
        }
        if (target == *size || target == kLargestTableRead) return false;
    }
}

ArchiveTarget::ArchiveTarget(const Report& report, std::string archive, const PackOptions& options)
    : report_(report), options_(options), archive_(std::move(archive)), backup_(archive_ + ".bak") {
}

ArchiveTarget::~ArchiveTarget() {
    if (!finished_) Abandon();
}

bool ArchiveTarget::Open() {
    return options_.replaceByRename ? OpenTemporary() : OpenInPlace();
}

// The old archive becomes the backup when the backup name is free or the old archive is
// whole: a damaged one never takes the place of a backup. By rename, the backup is a second
// name of the old archive, which keeps its own name until the new one takes it; where the
// volume has no second names, the old archive moves to the backup name.
bool ArchiveTarget::KeepBackup(DWORD moveFlags) {
    if (!IsExistingFile(archive_)) return true;
    if (IsExistingFile(backup_) && !IsWholeArchive(archive_)) return true;
    std::optional<FileIdentity> old = IdentityOfPath(archive_);
    bool moved = false;
    if (moveFlags != 0) {
        const std::string second = TemporaryName(backup_);
        if (CreateHardLinkA(second.c_str(), archive_.c_str(), nullptr)) {
            if (MoveFileExA(second.c_str(), backup_.c_str(), moveFlags)) return true;
            DeleteFileA(second.c_str());
            ShowFailure(report_, {texts::kCannotMakeBackup, backup_});
            return false;
        }
        moved = MoveFileExA(archive_.c_str(), backup_.c_str(), moveFlags) != FALSE;
    } else {
        if (IsExistingFile(backup_)) DeleteFileA(backup_.c_str());
        moved = MoveFileA(archive_.c_str(), backup_.c_str()) != FALSE;
    }
    if (!moved && !(old && IdentityOfPath(backup_) == old)) {
        ShowFailure(report_, {texts::kCannotMakeBackup, backup_});
        return false;
    }
    movedAside_ = old;
    return true;
}

bool ArchiveTarget::OpenInPlace() {
    // The archive is replaced only once it is safe under the backup name: creating the new
    // one would empty it otherwise.
    if (!KeepBackup(0)) return false;
    written_ = archive_;
    file_ = FileHandle(CreateFileA(archive_.c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file_.IsOpen()) {
        ShowFailure(report_, {texts::kCannotCreateFile, archive_, texts::kOpenedByOther});
        return false;
    }
    identity_ = IdentityOf(file_.Get());
    return true;
}

bool ArchiveTarget::OpenTemporary() {
    constexpr int kTries = 100;
    std::string name;
    for (int i = 0; i < kTries && !file_.IsOpen(); ++i) {
        name = TemporaryName(archive_);
        file_ = FileHandle(CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                       nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file_.IsOpen() && GetLastError() != ERROR_FILE_EXISTS &&
            GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    if (!file_.IsOpen()) {
        ShowFailure(report_, {texts::kCannotCreateFile, name, texts::kOpenedByOther});
        return false;
    }
    written_ = name;
    identity_ = IdentityOf(file_.Get());
    TellTemporary(written_.c_str());
    return true;
}

bool ArchiveTarget::Finish() {
    // Flushed before its last close, so that no name ever points at data not on the disk.
    if (!FlushFileBuffers(file_.Get()) || !file_.Close()) {
        ShowFailure(report_, {texts::kCannotWriteFile, written_});
        return false;
    }
    if (!options_.replaceByRename) {
        finished_ = true;
        return true;
    }
    TellTemporary(nullptr);
    if (options_.keepBackup && !KeepBackup(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return false;
    // A flush that fails after the rename leaves the archive in place all the same.
    if (!MoveFileExA(written_.c_str(), archive_.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) &&
        !(identity_ && IdentityOfPath(archive_) == identity_)) {
        ShowFailure(report_, {texts::kCannotCreateFile, archive_, texts::kOpenedByOther});
        return false;
    }
    finished_ = true;
    return true;
}

void ArchiveTarget::Abandon() {
    TellTemporary(nullptr);
    file_.Close();
    // Only the file this call created goes: another process may have put its own under the
    // name since.
    if (identity_ && IdentityOfPath(written_) == identity_) DeleteFileA(written_.c_str());
    // The name, left empty, gets the old archive back; renaming never replaces what another
    // process has put there meanwhile.
    if (movedAside_ && IdentityOfPath(backup_) == movedAside_)
        MoveFileA(backup_.c_str(), archive_.c_str());
}

void ArchiveTarget::TellTemporary(const char* path) const {
    if (options_.replaceByRename && options_.temporaryFile) options_.temporaryFile(path);
}

} // namespace pbo
