// Opening and making the entries of an open folder by their names alone. A walk or a write that
// goes level by level from a folder it holds open, each level opened this way, stays inside
// that folder whatever another process renames, removes or links in the tree meanwhile: no
// link is ever followed at any level, and no path is looked up again from the top.
//
// On Windows the same is the folder's final path (GetFinalPathNameByHandleA) and the name,
// opened with FILE_FLAG_OPEN_REPARSE_POINT and checked to be no reparse point, while the
// folder's handle, held without FILE_SHARE_DELETE, keeps its path from changing.
#pragma once

#include "win32/kernel.h"

namespace platform {

// Opens the entry `name` (one name: no separator, not "." or "..") of the open folder as
// CreateFileA opens a path, with the same access, sharing, creation modes and flags
// (FILE_FLAG_BACKUP_SEMANTICS opens a folder). A symbolic link at the name is never followed:
// with FILE_FLAG_OPEN_REPARSE_POINT the link itself is opened, without it the open fails
// (ERROR_ACCESS_DENIED).
HANDLE OpenInFolder(HANDLE folder, LPCSTR name, DWORD access, DWORD share, DWORD creation,
                    DWORD flags);

// The same, but a symbolic link at the name is followed to what it points at, wherever that
// lies (FILE_FLAG_OPEN_REPARSE_POINT is not taken): for a walk asked to follow links, which
// keeps the identity of what it opened and checks it again before reading.
HANDLE OpenInFolderFollowing(HANDLE folder, LPCSTR name, DWORD access, DWORD share, DWORD creation,
                             DWORD flags);

// Makes the folder `name` in the open folder; fails with ERROR_ALREADY_EXISTS when anything,
// a link included, stands at the name.
BOOL CreateFolderIn(HANDLE folder, LPCSTR name);

// Removes the entry `name` of the open folder: a link itself, never what it points at, or a
// file, whatever its attributes (read-only included: the caller asks for it gone); a folder is
// refused (ERROR_ACCESS_DENIED). On Windows: the entry opened with DELETE access and
// FILE_FLAG_OPEN_REPARSE_POINT, its attributes set to normal and its disposition to delete.
BOOL DeleteInFolder(HANDLE folder, LPCSTR name);

// Removes the empty folder `name` of the open folder (a link there is refused).
BOOL RemoveFolderIn(HANDLE folder, LPCSTR name);

} // namespace platform
