// Calls into velkor.dll: each call loads the library from the system folder, finds its one
// export, calls it with the owner's progress bar (item 102) and percentage label (item
// 104), and releases the library again.
#pragma once

#include "win32.h"

// Unpacks the archive into the folder with "_DecompressPbo". True on success.
bool UnpackArchive(HWND owner, LPCSTR archive, LPCSTR destination);

// Packs the folder into an archive in the destination folder with "_PackPbo". True on
// success.
bool PackFolder(HWND owner, LPCSTR source, LPCSTR destination);
