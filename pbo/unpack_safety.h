// What unpacking promises about the places it writes: the output folder it deletes and
// makes afresh is never the destination, its parent, a sibling or the folder that holds the
// archive; no entry lands outside it; and no link below it is followed.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "files.h"
#include "pbo/core/stored_names.h"

namespace pbo {

// Why the output folder must not be deleted and made afresh, or nothing. A path cut to its
// first characters, and a last name of "", "." or "..", would name another folder: the
// destination itself, its parent or a sibling, with everything the user keeps there.
const char* OutputFolderProblem(const std::string& output);

// True when the archive lies somewhere below the folder, so that deleting the folder would
// delete the archive with it.
bool LiesInside(const std::string& archive, const std::string& folder);

// The paths of the folders of a relative path below root, outermost first, as
// CreateFoldersBelow makes them.
std::vector<std::string> FoldersBelow(const std::string& root, const std::string& relative);

// A folder made below the output folder: its path, and its name in the open folder above it
// (nothing: the output folder itself).
struct MadeFolder {
    std::string path;
    std::shared_ptr<FileHandle> above;
    std::string name;
};

// The folders below an open output folder, each made or opened by its name in the folder
// above it, never through a link: whatever another process renames or links in the tree
// meanwhile, a file written into one of them lands in a folder this call made or found below
// the output folder. Threads may share it.
class FoldersBelowOutput {
  public:
    // `root` is the output folder's path and `folder` its open handle.
    FoldersBelowOutput(std::string root, HANDLE folder) : root_(std::move(root)), folder_(folder) {}

    // The open folder of the relative path, made with its missing levels (a level another
    // thread makes meanwhile is taken as made); those this call made are added to `made`. Nothing
    // when a level cannot be made or opened, a link standing there included, or when the folder's
    // path is longer than a path may be.
    std::shared_ptr<FileHandle> Open(const std::string& relative, std::vector<MadeFolder>& made);
    const std::string& Root() const { return root_; }
    HANDLE Folder() const { return folder_; }

  private:
    std::shared_ptr<FileHandle> OpenLevels(const std::string& relative,
                                           std::vector<MadeFolder>& made);

    const std::string root_;
    const HANDLE folder_;
    // The folders opened so far, by relative path; emptied when it holds many, to bound the
    // open handles.
    std::mutex lock_;
    std::unordered_map<std::string, std::shared_ptr<FileHandle>> open_;
};

} // namespace pbo
