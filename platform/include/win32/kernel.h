// System services: files, folders, times, modules, resources, threads.
// Paths are 8-bit texts; "\" and "/" both separate folders, and the layer maps "\" to "/"
// where it meets the system. Folders the layer reports use "/".
#pragma once

#include "win32/types.h"

// ---- errors ----
#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_TOO_MANY_OPEN_FILES 4
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_NOT_SAME_DEVICE 17
#define ERROR_NO_MORE_FILES 18
#define ERROR_WRITE_FAULT 29
#define ERROR_READ_FAULT 30
#define ERROR_SHARING_VIOLATION 32
#define ERROR_LOCK_VIOLATION 33
#define ERROR_HANDLE_EOF 38
#define ERROR_NOT_SUPPORTED 50
#define ERROR_FILE_EXISTS 80
#define ERROR_INVALID_PARAMETER 87
#define ERROR_DISK_FULL 112
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_PROC_NOT_FOUND 127
#define ERROR_NEGATIVE_SEEK 131
#define ERROR_DIR_NOT_EMPTY 145
#define ERROR_ALREADY_EXISTS 183
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_DIRECTORY 267
#define ERROR_FILE_INVALID 1006
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814

// ---- files ----
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x1
#define FILE_SHARE_WRITE 0x2
#define FILE_SHARE_DELETE 0x4
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x1
#define FILE_ATTRIBUTE_HIDDEN 0x2
#define FILE_ATTRIBUTE_SYSTEM 0x4
#define FILE_ATTRIBUTE_DIRECTORY 0x10
#define FILE_ATTRIBUTE_ARCHIVE 0x20
#define FILE_ATTRIBUTE_NORMAL 0x80
#define FILE_ATTRIBUTE_REPARSE_POINT 0x400
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
#define INVALID_SET_FILE_POINTER ((DWORD)-1)

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *LPFILETIME;
typedef const FILETIME* LPCFILETIME;

typedef struct _WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;

typedef struct _SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME, *LPSYSTEMTIME;

typedef struct _TIME_ZONE_INFORMATION {
    LONG Bias; // minutes; UTC = local time + Bias
    uint16_t StandardName[32];
    SYSTEMTIME StandardDate;
    LONG StandardBias;
    uint16_t DaylightName[32];
    SYSTEMTIME DaylightDate;
    LONG DaylightBias;
} TIME_ZONE_INFORMATION, *LPTIME_ZONE_INFORMATION;

#define TIME_ZONE_ID_INVALID ((DWORD)0xFFFFFFFF)
#define TIME_ZONE_ID_UNKNOWN 0
#define TIME_ZONE_ID_STANDARD 1
#define TIME_ZONE_ID_DAYLIGHT 2

WIN32_EXTERN_C DWORD WINAPI GetLastError(void);
WIN32_EXTERN_C void WINAPI SetLastError(DWORD code);

// The five creation modes; CREATE_ALWAYS and OPEN_ALWAYS leave ERROR_ALREADY_EXISTS when the
// file was there. Sharing flags are accepted and not enforced (the system has no mandatory
// locks). A handle that may write is never opened through a symbolic link at the name.
// A folder cannot be opened as a file (ERROR_ACCESS_DENIED), except for reading with
// FILE_FLAG_BACKUP_SEMANTICS, which gives a handle that names the folder.
// FILE_FLAG_OPEN_REPARSE_POINT opens a symbolic link at the name itself, never what it points
// at: GetFileInformationByHandle then shows FILE_ATTRIBUTE_REPARSE_POINT, and the handle can
// neither read nor write.
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000
#define FILE_FLAG_OPEN_REPARSE_POINT 0x00200000
WIN32_EXTERN_C HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share,
                                         LPSECURITY_ATTRIBUTES security, DWORD creation,
                                         DWORD flags, HANDLE templateFile);
// With an OVERLAPPED, ReadFile and WriteFile work at its offset and then leave the handle's
// position just past the bytes they moved, as the platform does on handles not opened for
// overlapped work; InternalHigh receives the count of those bytes. hEvent is not used.
typedef struct _OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;
WIN32_EXTERN_C BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read,
                                    LPOVERLAPPED overlapped);
WIN32_EXTERN_C BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written,
                                     LPOVERLAPPED overlapped);
WIN32_EXTERN_C DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh,
                                           DWORD method);
WIN32_EXTERN_C DWORD WINAPI GetFileSize(HANDLE file, LPDWORD sizeHigh);
WIN32_EXTERN_C BOOL WINAPI GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME access,
                                       LPFILETIME write);
WIN32_EXTERN_C BOOL WINAPI SetFileTime(HANDLE file, const FILETIME* creation,
                                       const FILETIME* access, const FILETIME* write);
WIN32_EXTERN_C BOOL WINAPI CloseHandle(HANDLE object);
// Returns once what was written through the handle is on the disk.
WIN32_EXTERN_C BOOL WINAPI FlushFileBuffers(HANDLE file);

// A lock on a range of an open file (from the OVERLAPPED's offset), held by the handle until
// it is unlocked or closed, and seen by every other handle and process. An exclusive lock
// keeps every other one off; with LOCKFILE_FAIL_IMMEDIATELY a lock that is taken fails at
// once with ERROR_LOCK_VIOLATION instead of waiting.
#define LOCKFILE_FAIL_IMMEDIATELY 0x00000001
#define LOCKFILE_EXCLUSIVE_LOCK 0x00000002
WIN32_EXTERN_C BOOL WINAPI LockFileEx(HANDLE file, DWORD flags, DWORD reserved, DWORD bytesLow,
                                      DWORD bytesHigh, LPOVERLAPPED overlapped);
WIN32_EXTERN_C BOOL WINAPI UnlockFileEx(HANDLE file, DWORD reserved, DWORD bytesLow,
                                        DWORD bytesHigh, LPOVERLAPPED overlapped);

// What the system knows of an open file. The volume serial number and the file index
// together tell one file from every other, whatever path or link it was opened by.
typedef struct _BY_HANDLE_FILE_INFORMATION {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD dwVolumeSerialNumber;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD nNumberOfLinks;
    DWORD nFileIndexHigh;
    DWORD nFileIndexLow;
} BY_HANDLE_FILE_INFORMATION, *LPBY_HANDLE_FILE_INFORMATION;
WIN32_EXTERN_C BOOL WINAPI GetFileInformationByHandle(HANDLE file,
                                                      LPBY_HANDLE_FILE_INFORMATION information);

// The path of the open file or folder with every link resolved, as the system spells it
// ("/" between folders). Returns its length; when it does not fit in `size` characters with
// its terminating zero, the size it needs; 0 on a failure.
#define FILE_NAME_NORMALIZED 0x0
#define VOLUME_NAME_DOS 0x0
WIN32_EXTERN_C DWORD WINAPI GetFinalPathNameByHandleA(HANDLE file, LPSTR path, DWORD size,
                                                      DWORD flags);

// ---- memory ----
#define MEM_COMMIT 0x00001000
#define MEM_RESERVE 0x00002000
#define MEM_RELEASE 0x00008000
#define PAGE_READWRITE 0x04

// Zeroed read-write memory of `size` bytes, taken from the system apart from the heap: only
// a new region (no address) reserved and committed at once. A region of 2 MB or more starts
// on a 2 MB boundary and is backed by huge pages where the system offers them, which makes
// touching it for the first time several times cheaper. Released whole with VirtualFree
// (size 0, MEM_RELEASE).
WIN32_EXTERN_C LPVOID WINAPI VirtualAlloc(LPVOID address, size_t size, DWORD type, DWORD protect);
WIN32_EXTERN_C BOOL WINAPI VirtualFree(LPVOID address, size_t size, DWORD type);

// Attributes as the entry itself has them: DIRECTORY for a folder, ARCHIVE for any other file,
// READONLY when the owner may not write, HIDDEN for a name beginning with ".", and
// REPARSE_POINT for a symbolic link (with DIRECTORY when it points at a folder).
// SetFileAttributesA honours READONLY alone (without it the owner may write again) and leaves
// a link and its target alone.
WIN32_EXTERN_C DWORD WINAPI GetFileAttributesA(LPCSTR name);
WIN32_EXTERN_C BOOL WINAPI SetFileAttributesA(LPCSTR name, DWORD attributes);
// Refuses a folder and a read-only file; removes a link itself, never what it points at
// (RemoveDirectoryA too).
WIN32_EXTERN_C BOOL WINAPI DeleteFileA(LPCSTR name);
// Never replaces an existing file.
WIN32_EXTERN_C BOOL WINAPI MoveFileA(LPCSTR existing, LPCSTR newName);
// The same; with MOVEFILE_REPLACE_EXISTING a file under the new name is replaced in one step,
// so that the name always holds the old file or the new one (a handle or mapping open on the
// old one keeps it). MOVEFILE_WRITE_THROUGH returns only once the rename is on the disk: the
// folders of both names are flushed.
#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_WRITE_THROUGH 0x00000008
WIN32_EXTERN_C BOOL WINAPI MoveFileExA(LPCSTR existing, LPCSTR newName, DWORD flags);
// A second name for an existing file on the same volume; never replaces a file there.
WIN32_EXTERN_C BOOL WINAPI CreateHardLinkA(LPCSTR newName, LPCSTR existing,
                                           LPSECURITY_ATTRIBUTES security);
WIN32_EXTERN_C BOOL WINAPI CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES security);
WIN32_EXTERN_C BOOL WINAPI RemoveDirectoryA(LPCSTR name);

typedef union {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    };
    ULONGLONG QuadPart;
} ULARGE_INTEGER, *PULARGE_INTEGER;
// The room on the volume that holds the folder: what the caller may still use, its whole
// size and what is free in all. Any of the three may be null.
WIN32_EXTERN_C BOOL WINAPI GetDiskFreeSpaceExA(LPCSTR folder, PULARGE_INTEGER freeToCaller,
                                               PULARGE_INTEGER total, PULARGE_INTEGER totalFree);

// The listing yields "." and "..", then the other entries in the platform's order (names
// compared as bytes with a-z taken as A-Z, ties in byte order; platform/listing_order.h),
// whatever order the file system keeps. Patterns take "*" and "?", letters match exactly as on
// a case-sensitive file system; a pattern ending in ".*" also matches names without an
// extension. A link is listed with its own attributes (see GetFileAttributesA) and the size
// and times of what it points at, when it points at something.
WIN32_EXTERN_C HANDLE WINAPI FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
WIN32_EXTERN_C BOOL WINAPI FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data);
WIN32_EXTERN_C BOOL WINAPI FindClose(HANDLE find);

// ---- times ----
WIN32_EXTERN_C void WINAPI GetSystemTimeAsFileTime(LPFILETIME time);
// Bias: minus the zone's standard offset in minutes; DaylightBias: minus the extra daylight
// offset. The transition dates are not filled in. Local file times use the offset in force
// now, daylight saving included when it is in effect now, whatever the date converted.
WIN32_EXTERN_C DWORD WINAPI GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info);
WIN32_EXTERN_C BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local);
WIN32_EXTERN_C BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME utc);
WIN32_EXTERN_C BOOL WINAPI FileTimeToSystemTime(const FILETIME* time, LPSYSTEMTIME fields);
WIN32_EXTERN_C BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* fields, LPFILETIME time);
WIN32_EXTERN_C BOOL WINAPI FileTimeToDosDateTime(const FILETIME* time, WORD* dosDate,
                                                 WORD* dosTime);
WIN32_EXTERN_C BOOL WINAPI DosDateTimeToFileTime(WORD dosDate, WORD dosTime, LPFILETIME time);

// ---- folders ----
// The private per-user temporary folder, with a trailing "/". Returns the length written,
// or the size needed (including the zero) when the buffer is too small, or 0 on failure.
WIN32_EXTERN_C DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer);
// The per-user system folder, without a trailing separator.
WIN32_EXTERN_C UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size);

// ---- modules ----
// A name with a folder is opened as it stands; a bare name goes through the system's search.
// Exports are found by name only.
WIN32_EXTERN_C HMODULE WINAPI LoadLibraryA(LPCSTR name);
typedef intptr_t(WINAPI* FARPROC)(void);
WIN32_EXTERN_C FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);
WIN32_EXTERN_C BOOL WINAPI FreeLibrary(HMODULE module);
// A null name gives the program's own module.
WIN32_EXTERN_C HMODULE WINAPI GetModuleHandleA(LPCSTR name);

// ---- resources ----
#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCEA(12)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)

// Names and types given as text match without regard to case; a null module is the program.
WIN32_EXTERN_C HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
WIN32_EXTERN_C HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource);
WIN32_EXTERN_C DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource);
WIN32_EXTERN_C LPVOID WINAPI LockResource(HGLOBAL data);
WIN32_EXTERN_C BOOL WINAPI FreeResource(HGLOBAL data);

// ---- threads ----
typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID parameter);
#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0
#define WAIT_TIMEOUT 258
#define WAIT_FAILED ((DWORD)0xFFFFFFFF)

// A real thread, started at once; the handle can be waited on and closed (closing lets the
// thread run on). There is no way to end a thread from outside.
WIN32_EXTERN_C HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES security, size_t stackSize,
                                          LPTHREAD_START_ROUTINE start, LPVOID parameter,
                                          DWORD flags, LPDWORD threadId);
WIN32_EXTERN_C DWORD WINAPI WaitForSingleObject(HANDLE object, DWORD milliseconds);
WIN32_EXTERN_C DWORD WINAPI GetCurrentThreadId(void);
WIN32_EXTERN_C DWORD WINAPI GetCurrentProcessId(void);
WIN32_EXTERN_C void WINAPI Sleep(DWORD milliseconds);
WIN32_EXTERN_C LONG WINAPI InterlockedIncrement(LONG volatile* value);
WIN32_EXTERN_C LONG WINAPI InterlockedDecrement(LONG volatile* value);
WIN32_EXTERN_C LONG WINAPI InterlockedExchange(LONG volatile* target, LONG value);

// ---- texts ----
WIN32_EXTERN_C int WINAPI lstrlenA(LPCSTR text);
WIN32_EXTERN_C LPSTR WINAPI lstrcpynA(LPSTR dest, LPCSTR source, int size);
WIN32_EXTERN_C int WINAPI MulDiv(int number, int numerator, int denominator);
WIN32_EXTERN_C LANGID WINAPI GetSystemDefaultLangID(void);
