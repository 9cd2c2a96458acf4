// Where a packing writes its archive and how the archive takes its name. In place: the old
// archive moves to its backup name and the new one is created under the name. By rename:
// the new archive is written under a temporary name beside it, flushed, and renamed over
// the name once whole, the old one becoming the backup at that moment. Either way a backup
// is only ever replaced by a whole archive, a failure removes only the file this call
// created (by its identity), and a name left empty gets the old archive back.
#pragma once

#include <optional>
#include <string>

#include "files.h"
#include "folder_scan.h"
#include "operations.h"
#include "report.h"

namespace pbo {

// True when the file is an archive that ends where its table says: the table read to its
// end-of-table record and the file's size the end of the last entry's data, or that and the
// hash an archive with header texts ends with.
bool IsWholeArchive(const std::string& path);

class ArchiveTarget {
  public:
    ArchiveTarget(const Report& report, std::string archive, const PackOptions& options);
    ArchiveTarget(const ArchiveTarget&) = delete;
    ArchiveTarget& operator=(const ArchiveTarget&) = delete;
    // Without Finish: what this call created goes, and the old archive gets its name back.
    ~ArchiveTarget();

    // Makes the file the archive is written into (after moving the old one aside, in place);
    // shows the box and returns false when that cannot be done.
    bool Open();
    HANDLE File() const { return file_.Get(); }
    // The file being written: the archive's path, or the temporary one.
    const std::string& Written() const { return written_; }
    std::optional<FileIdentity> Identity() const { return identity_; }

    // Flushes and closes the file and, by rename, puts it under the archive's name; shows the
    // box and returns false when that fails (the destructor then cleans up).
    bool Finish();

  private:
    bool OpenInPlace();
    bool OpenTemporary();
    bool KeepBackup(DWORD moveFlags);
    void Abandon();
    void TellTemporary(const char* path) const;

    const Report& report_;
    const PackOptions& options_;
    std::string archive_;
    std::string backup_;
    std::string written_;
    FileHandle file_;
    std::optional<FileIdentity> identity_;
    std::optional<FileIdentity> movedAside_; // the old archive, once this call made it the backup
    bool finished_ = false;
};

} // namespace pbo
