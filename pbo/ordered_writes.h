// The unpacker's writes, handed on in table order and run by the writers of an ordered pool,
// with what each one made. Outcomes come back in that order, one per write; when one fails
// (or throws), the writes after it that already ran are taken back before its outcome is
// given: their files, then the folders made for them that nothing before them holds. What is
// left is what the failure leaves when each entry is written before the next one is read.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files.h"
#include "ordered_pool.h"
#include "unpack_safety.h"
#include "win32/kernel.h"

namespace pbo {

// Why an entry's file or folder could not be made, and its path; no problem when it was.
struct WriteFailure {
    const char* problem = nullptr;
    std::string path;
    DWORD systemError = ERROR_SUCCESS; // the writing thread's last error at the failure
};

// What one write made, so that it can be taken back.
struct WriteEffects {
    std::string file; // the file's name in `folder`, once the write made it; else empty
    // The open folder the file is in; nothing for the output folder itself.
    std::shared_ptr<FileHandle> folder;
    std::vector<MadeFolder> folders; // made for the write, outermost first
};

class OrderedWrites {
  public:
    // A write records in its effects what it made, as it makes it, and gives its progress
    // marks to the hook (kept by the pool and handed on as the write's outcome is taken).
    using Write = std::function<WriteFailure(WriteEffects&, ProgressHook)>;

    // `output` is the output folder's path and `outputFolder` its open handle; the writes run
    // on up to `threads` threads (none: on the calling thread, as their outcomes are taken).
    OrderedWrites(std::string output, HANDLE outputFolder, int threads)
        : output_(std::move(output)), outputFolder_(outputFolder), pool_(threads) {}

    // Queues a write whose entry lies in `folder` below the output folder (empty: in it). One
    // marked alone runs after every write before it and before any after it.
    void Add(Write write, bool alone, std::string folder);
    // The outcome of the oldest write not yet taken: waits for it when `wait`, else nothing
    // while it is not done; nothing when none is queued. Its marks go to `live` first, those
    // it has reached even when it is not done. Rethrows what the write threw.
    std::optional<WriteFailure> Take(bool wait, ProgressHook live = {});
    // Writes queued whose outcome is not taken.
    std::size_t Queued() const { return queued_.size(); }

  private:
    // What a write made and how it ended, filled in by the thread that runs it.
    struct Record {
        WriteEffects effects;
        WriteFailure failure;
    };
    struct Pending {
        std::shared_ptr<Record> record;
        std::string folder;
    };
    void TakeBackAfter(const std::string& failedFolder);

    const std::string output_;
    const HANDLE outputFolder_;
    std::deque<Pending> queued_; // one per write whose outcome is not taken, oldest first
    OrderedPool pool_;           // last: it ends first, while what its writes use is still there
};

// The folder part of an entry's name ("a\\b" of "a\\b\\c"), empty for a name without one.
std::string FolderOf(const std::string& fileName);

// The write of the entry `fileName`'s file, with `data` and the time `time`, into its folder
// below the output folder, made level by level in `folders` (which outlives the write). A
// folder or file that cannot be made fails it with the path. A large file is written in
// pieces of kWritePiece bytes, each but the last marked with `base` + the bytes written.
OrderedWrites::Write FileWrite(FoldersBelowOutput& folders, const std::string& fileName,
                               std::span<const uint8_t> data, std::optional<FILETIME> time,
                               int64_t base = 0);
constexpr std::size_t kWritePiece = std::size_t(1) << 20;

} // namespace pbo
