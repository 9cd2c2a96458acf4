// Shell: silent copy and delete of folder trees, opening a target with a verb.
#pragma once

#include "win32/types.h"

#define FO_MOVE 1
#define FO_COPY 2
#define FO_DELETE 3
#define FO_RENAME 4

#define FOF_MULTIDESTFILES 0x0001
#define FOF_SILENT 0x0004
#define FOF_NOCONFIRMATION 0x0010
#define FOF_ALLOWUNDO 0x0040
#define FOF_NOCONFIRMMKDIR 0x0200
#define FOF_NOERRORUI 0x0400

// ShellExecuteA's answers at or below 32 are failures; this one: no program for the target.
#define SE_ERR_NOASSOC 31

typedef struct _SHFILEOPSTRUCTA {
    HWND hwnd;
    UINT wFunc;
    LPCSTR pFrom; // zero-terminated names, the list closed by a further zero
    LPCSTR pTo;   // the same list form
    WORD fFlags;
    BOOL fAnyOperationsAborted;
    LPVOID hNameMappings;
    LPCSTR lpszProgressTitle;
} SHFILEOPSTRUCTA, *LPSHFILEOPSTRUCTA;

// FO_COPY and FO_DELETE, always silent. A folder copied into an existing folder D lands at
// D/name, merged with a folder of that name there, files of the same name replaced. Copying
// never writes through a symbolic link in the destination and leaves links in the source
// out; deleting never follows a link. Returns 0 on success, an ERROR_ code otherwise.
WIN32_EXTERN_C int WINAPI SHFileOperationA(LPSHFILEOPSTRUCTA operation);

// "open" (or a null verb) runs the desktop's opener, xdg-open or the program named by
// BRANNOCK_OPENER, with the argument vector {opener, file}, never through a shell, and does
// not wait for it. The parameters, folder and show mode are not used.
// Returns a value greater than 32 on success.
WIN32_EXTERN_C HINSTANCE WINAPI ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file,
                                              LPCSTR parameters, LPCSTR folder, int show);
