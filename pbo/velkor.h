/* The exports of velkor.dll, for hosts that load it at run time and find them by name. */
#ifndef VELKOR_H
#define VELKOR_H

#include "win32/types.h"

/* Owner window, source path, destination path, progress bar, percentage label; the low
   byte of the result is 1 on success and 0 after a failure already shown in an error box. */
typedef BOOLEAN(WINAPI* PboWorkExport)(HWND owner, LPCSTR source, LPCSTR destination, HWND bar,
                                       HWND label);
typedef LPCSTR(WINAPI* PboInfoExport)(void);

#define VELKOR_PACK "_PackPbo"
#define VELKOR_COMPRESS "_CompressPbo"
#define VELKOR_DECOMPRESS "_DecompressPbo"
#define VELKOR_INFO "_GetInfoDll"

#endif
