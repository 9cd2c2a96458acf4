// What unpacking promises about the places it writes: the output folder it deletes and
// makes afresh is never the destination, its parent, a sibling or the folder that holds the
// archive; no entry lands outside it; and no link below it is followed.
#pragma once

#include <string>
#include <vector>

namespace pbo {

// Why the output folder must not be deleted and made afresh, or nothing. A path cut to its
// first characters, and a last name of "", "." or "..", would name another folder: the
// destination itself, its parent or a sibling, with everything the user keeps there.
const char* OutputFolderProblem(const std::string& output);

// True when the archive lies somewhere below the folder, so that deleting the folder would
// delete the archive with it.
bool LiesInside(const std::string& archive, const std::string& folder);

// The levels of a stored name, which has "\" between them; "" gives one empty level.
std::vector<std::string> Levels(const std::string& name);

// A stored name that would lead out of the output folder: a leading "\", a ":" or a ".."
// level. Such an entry is left out.
bool LeadsOut(const std::string& name);

// Why an entry is never written, or null: its name leads out of the output folder, or it
// stands for a header file, which keeps the archive's header texts in the folder and is read
// back as those texts by the packers.
const char* LeftOutReason(const std::string& name);

// Why a name gives no file to write, or null: its last level is empty or ".".
const char* NoFileNameReason(const std::string& name);

// The paths of the folders of a relative path below root, outermost first, as
// CreateFoldersBelow makes them.
std::vector<std::string> FoldersBelow(const std::string& root, const std::string& relative);

// Creates the folders of a relative path below root, refusing to pass through a link; a
// folder another thread makes meanwhile is taken as made. The folders it made itself are
// added to `made`, when given.
bool CreateFoldersBelow(const std::string& root, const std::string& relative,
                        std::vector<std::string>* made = nullptr);

} // namespace pbo
