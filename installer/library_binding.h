// Calls into velkor.dll: each call loads the library from the system folder, finds its
// export, calls it with the owner's progress bar and percentage label, and releases the
// library again.
#pragma once

#include "win32.h"

namespace installer {

// Unpacks the archive into the folder with the library's unpack export. True on success.
bool UnpackArchive(HWND owner, LPCSTR archive, LPCSTR destination);

// Packs the folder into an archive in the destination folder with the library's pack
// export. True on success.
bool PackFolder(HWND owner, LPCSTR source, LPCSTR destination);

} // namespace installer
