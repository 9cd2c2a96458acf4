/*
 * Checks the output folder's path before an unpack and opens the folders its entries are written
 * into. FoldersBelowOutput::Open answers from a map of open handles guarded by lock_, and on a
 * miss OpenLevels walks down from the output folder's handle, opening or creating each level
 * inside the one above. Folders created on the way are added to the caller's list.
 */
#include "unpack_safety.h"

#include <algorithm>

#include "paths.h"
#include "platform/in_folder.h"
#include "texts.h"

namespace pbo {

const char* OutputFolderProblem(const std::string& output) {
    if (output.size() > kMaxPathLength) return texts::kFolderPathTooLong;
    std::string name = output.substr(LastNameStart(output));
    if (name.empty() || name == "." || name == "..") return texts::kNoFolderName;
    return nullptr;
}

bool LiesInside(const std::string& archive, const std::string& folder) {
    std::string file = ResolvedPath(archive);
    std::string root = ResolvedPath(folder);
    // The separator test keeps a mere shared prefix out: "C:\out2\a.pbo" begins with "C:\out", but
    // the character at index 6 is "2". A path that did not resolve counts as not inside.
    return !file.empty() && !root.empty() && file.size() > root.size() &&
           file.compare(0, root.size(), root) == 0 && IsSeparator(file[root.size()]);
}

std::vector<std::string> FoldersBelow(const std::string& root, const std::string& relative) {
    std::vector<std::string> folders;
    std::string path = root;
    for (const std::string& level : Levels(relative)) {
        if (level.empty()) continue;
        path = CutPath(JoinPath(path, level));
        folders.push_back(path);
    }
    return folders;
}

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The folder `name` of an open folder, never through a link at the name.
FileHandle OpenFolderIn(HANDLE folder, const std::string& name) {
    FileHandle opened(platform::OpenInFolder(folder, name.c_str(), 0, kShareAll, OPEN_EXISTING,
                                             FILE_FLAG_BACKUP_SEMANTICS));
    BY_HANDLE_FILE_INFORMATION information{};
    // The open can succeed on something other than a folder, so the handle is kept only if its
    // attributes can be read and say folder.
    if (opened.IsOpen() && (!GetFileInformationByHandle(opened.Get(), &information) ||
                            !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)))
        opened.Close();
    return opened;
}

// Open folders kept for the entries that follow, at most.
constexpr std::size_t kMostOpenFolders = 256;

} // namespace

std::shared_ptr<FileHandle> FoldersBelowOutput::Open(const std::string& relative,
                                                     std::vector<MadeFolder>& made) {
    {
        std::lock_guard guard(lock_);
        auto found = open_.find(relative);
        if (found != open_.end()) return found->second;
    }
    // Runs without the lock, so threads wanting other folders need not wait for the disk. Two
    // threads may open the same folder at once; emplace then keeps the first handle, and the
    // second caller still uses its own.
    std::shared_ptr<FileHandle> folder = OpenLevels(relative, made);
    if (!folder) return folder;
    std::lock_guard guard(lock_);
    // Clearing drops only the map's references: a handle that a caller still shares stays open
    // until its last holder releases it.
    if (open_.size() >= kMostOpenFolders) open_.clear();
    open_.emplace(relative, folder);
    return folder;
}

std::shared_ptr<FileHandle> FoldersBelowOutput::OpenLevels(const std::string& relative,
                                                           std::vector<MadeFolder>& made) {
    // Each level in the folder above it, as the paths FoldersBelow spells them (a path cut to
    // the longest a path may be ends the levels there).
    std::shared_ptr<FileHandle> above; // nothing: the output folder
    std::size_t aboveLength = root_.size();
    for (const std::string& path : FoldersBelow(root_, relative)) {
        // With "C:\out" above, "C:\out\a" has 8 characters, more than 6 + 1, and gives the name
        // "a". A path that was cut and adds no name ends the walk.
        if (path.size() <= aboveLength + 1) break;
        const std::string name =
            path.substr(aboveLength + (IsSeparator(path[aboveLength]) ? 1 : 0));
        const HANDLE aboveHandle = above ? above->Get() : folder_;
        FileHandle level = OpenFolderIn(aboveHandle, name);
        if (!level.IsOpen()) {
            // Another thread may create the folder between the failed open and this call, so an
            // existing name is no error yet; the second open decides. Only folders created here go
            // into `made`.
            if (platform::CreateFolderIn(aboveHandle, name.c_str()))
                made.push_back({path, above, name});
            else if (GetLastError() != ERROR_ALREADY_EXISTS)
                return nullptr;
            level = OpenFolderIn(aboveHandle, name);
            if (!level.IsOpen()) return nullptr;
        }
        above = std::make_shared<FileHandle>(std::move(level));
        aboveLength = path.size();
    }
    return above;
}

} // namespace pbo
