// The Install command: writes the work area and the library, asks for each target
// archive, unpacks it, copies the replacement files over it, packs it back beside the
// chosen file (the old archive stays as its ".bak"), and cleans the work area up, keeping
// the main window's status label up to date.
#pragma once

#include <string>

#include "win32.h"

namespace installer {

// The archives this build patches, by file name.
extern const char* const kTargetArchives[];
extern const size_t kTargetArchiveCount;

// Runs the command in the main window. A command that arrives while one runs (the library
// delivers the window's messages while it works) is ignored.
void InstallCommand(HWND mainWindow);

// The name without its extension: the text from the last "." after the last "\", "/" or
// ":" is dropped; a name without such a dot stays whole.
std::string BaseName(const std::string& name);

// The folder part of a path, up to and including its last "\", "/" or ":"; empty when it
// has none.
std::string FolderOf(const std::string& path);

// Asks for an existing file with the open-file dialog, listing only what the filter
// allows (description and pattern pairs, the list closed by a further zero). The chosen file's full
// path, or the empty text when the user cancels.
std::string ChooseArchive(HWND owner, LPCSTR filter);

// The installer's error box: top-most, one OK button, the program's icon `icon`.
int ShowErrorBox(HWND owner, LPCSTR caption, LPCSTR text, int icon);

} // namespace installer
