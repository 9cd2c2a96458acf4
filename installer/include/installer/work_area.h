// The folders recorded at start, the work area under the temporary folder, and the shell's
// silent copy and delete of folder trees.
#pragma once

#include <string>

#include "win32.h"

namespace installer {

// The size of each recorded folder's buffer, its terminating zero included.
constexpr size_t kFolderBufferSize = MAX_PATH + 1;

// The temporary folder (ends with a separator) and the system folder (does not), as the
// system gave them at start; either is empty when its look-up failed.
struct RecordedFolders {
    char temp[kFolderBufferSize];
    char system[kFolderBufferSize];
};
RecordedFolders& Folders();

// Records both folders (GetTempPathA, GetSystemDirectoryA). Called once at start.
void RecordFolders();

// T + "extract": the root of the replacement files. T + "unpack": the destination archives
// are unpacked into (each into a folder of its own there). S + "\velkor.dll": the library.
std::string ExtractFolder();
std::string UnpackDestination();
std::string LibraryPath();

// The work area belongs to one run of one copy of the program at a time: a run takes this
// lock on T + "brannock-patch.lock" first and holds it to its end, and a second copy that
// finds it taken leaves the work area alone. The lock goes with the process, should it end
// in the middle of a run.
class WorkAreaLock {
  public:
    // Takes the lock at once, without waiting; Held() tells whether that succeeded.
    WorkAreaLock();
    ~WorkAreaLock();
    WorkAreaLock(const WorkAreaLock&) = delete;
    WorkAreaLock& operator=(const WorkAreaLock&) = delete;
    bool Held() const { return held_; }

  private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
    bool held_ = false;
};

// Writes the replacement file into the work area, then the library into the system
// folder. False, before anything is written, when either recorded folder is empty; false
// when a write fails (the library is then not written if the replacement file failed).
bool ExtractResources();

// Copies the folder source into the existing folder destination (as destination + "\" +
// the source's name), merging with what is there and replacing files without asking.
// True when the shell reports success.
bool ShellCopyFolder(LPCSTR source, LPCSTR destination);

// Deletes the folder and everything in it, silently; a missing folder is no error.
void ShellDeleteFolder(LPCSTR path);

} // namespace installer
