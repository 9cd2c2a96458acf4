#include "ordered_writes.h"

#include <algorithm>
#include <exception>

#include "operations.h"
#include "paths.h"
#include "texts.h"

#include "platform/in_folder.h"

namespace pbo {
namespace {

// The problem of an entry's file that could not be written; nothing when it was written.
using WriteProblem = const char*;

// The file `name` of the open folder; a link standing at the name fails the open.
WriteProblem WriteEntryFile(HANDLE folder, const std::string& name, std::span<const uint8_t> data,
                            std::optional<FILETIME> time, WriteEffects& effects, int64_t base,
                            ProgressHook hook) {
    FileHandle file(platform::OpenInFolder(folder, name.c_str(), GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL));
    if (!file.IsOpen()) return texts::kCannotCreateFile;
    if (GetLastError() != ERROR_ALREADY_EXISTS) effects.file = name;
    // In pieces, so that the host hears of a large file's progress as it is written; its last
    // piece is told with the update that follows the write.
    bool written = true;
    for (std::size_t done = 0; written && done < data.size();) {
        const std::size_t piece = std::min(kWritePiece, data.size() - done);
        written = WriteAll(file.Get(), data.subspan(done, piece));
        done += piece;
        if (written && done < data.size() && hook.step)
            hook.step(hook.context, base + int64_t(done));
    }
    if (written && time) SetFileTime(file.Get(), nullptr, nullptr, &*time); // may fail
    if (file.Close() && written) return nullptr;
    // A file that did not take all its data is never left as part of the entry; the write's
    // error stays the one to report.
    const DWORD error = GetLastError();
    platform::DeleteInFolder(folder, name.c_str());
    SetLastError(error);
    return texts::kCannotWriteFile;
}

} // namespace

std::string FolderOf(const std::string& fileName) {
    const std::size_t end = fileName.rfind('\\');
    return end == std::string::npos ? std::string() : fileName.substr(0, end);
}

OrderedWrites::Write FileWrite(FoldersBelowOutput& folders, const std::string& fileName,
                               std::span<const uint8_t> data, std::optional<FILETIME> time,
                               int64_t base) {
    std::string folderPart = FolderOf(fileName);
    std::string name = fileName.substr(folderPart.empty() ? 0 : folderPart.size() + 1);
    return [&folders, folderPart = std::move(folderPart), name = std::move(name),
            path = JoinPath(folders.Root(), fileName), data, time,
            base](WriteEffects& effects, ProgressHook hook) -> WriteFailure {
        std::shared_ptr<FileHandle> opened;
        if (!folderPart.empty()) {
            opened = folders.Open(folderPart, effects.folders);
            if (!opened)
                return {texts::kCannotCreateFolder, JoinPath(folders.Root(), folderPart),
                        GetLastError()};
        }
        // A folder path cut to the longest a path may be is not the entry's.
        if (JoinPath(folders.Root(), folderPart).size() > kMaxPathLength)
            return {texts::kCannotCreateFile, path};
        effects.folder = opened;
        HANDLE folder = opened ? opened->Get() : folders.Folder();
        if (WriteProblem problem = WriteEntryFile(folder, name, data, time, effects, base, hook))
            return {problem, path, GetLastError()};
        return {};
    };
}

void OrderedWrites::Add(Write write, bool alone, std::string folder) {
    auto record = std::make_shared<Record>();
    queued_.push_back({record, std::move(folder)});
    pool_.Submit(
        [write = std::move(write), record](ProgressHook hook) {
            record->failure = write(record->effects, hook);
            return record->failure.problem == nullptr;
        },
        alone);
}

std::optional<WriteFailure> OrderedWrites::Take(bool wait, ProgressHook live) {
    if (queued_.empty()) return std::nullopt;
    std::optional<bool> written;
    try {
        written = pool_.Collect(live, wait);
    } catch (...) {
        // A write that threw ends the call: those after it are taken back first.
        const std::string folder = std::move(queued_.front().folder);
        queued_.pop_front();
        TakeBackAfter(folder);
        throw;
    }
    if (!written) return std::nullopt;
    Pending taken = std::move(queued_.front());
    queued_.pop_front();
    if (!*written) TakeBackAfter(taken.folder);
    return std::move(taken.record->failure);
}

void OrderedWrites::TakeBackAfter(const std::string& failedFolder) {
    pool_.Halt(); // nothing more starts, and what runs is done: the effects are final
    const std::vector<std::string> needed = FoldersBelow(output_, failedFolder);
    std::vector<const MadeFolder*> folders;
    for (const Pending& later : queued_) {
        const WriteEffects& effects = later.record->effects;
        // By its name in its open folder, so that no link swapped in on its path counts.
        if (!effects.file.empty())
            platform::DeleteInFolder(effects.folder ? effects.folder->Get() : outputFolder_,
                                     effects.file.c_str());
        for (const MadeFolder& made : effects.folders)
            folders.push_back(&made);
    }
    std::sort(folders.begin(), folders.end(), [](const MadeFolder* a, const MadeFolder* b) {
        return a->path.size() > b->path.size();
    });
    // Deepest first, each by its name in the open folder above it; one not empty stays.
    for (const MadeFolder* folder : folders)
        if (std::find(needed.begin(), needed.end(), folder->path) == needed.end())
            platform::RemoveFolderIn(folder->above ? folder->above->Get() : outputFolder_,
                                     folder->name.c_str());
    queued_.clear(); // the writes after the failure are over: none gives an outcome
}

} // namespace pbo
