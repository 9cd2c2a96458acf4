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

/* The fifth export: one of the three works with what a host may ask beyond the five
   arguments. The host sets `size` to sizeof(VelkorRequest) as it knows it; fields past the
   size it gives read as zero, so a host built against an older form keeps working. Null and
   zero fields ask for what the work export of the same operation does. */
#define VELKOR_RUN "_RunPbo"

enum {
    VELKOR_OPERATION_PACK = 0,     /* as _PackPbo */
    VELKOR_OPERATION_COMPRESS = 1, /* as _CompressPbo */
    VELKOR_OPERATION_UNPACK = 2    /* as _DecompressPbo */
};

enum {
    /* Packing: the archive is written under a temporary name beside it and renamed over its
       name once complete, the old archive becoming the backup at that moment. */
    VELKOR_REPLACE_BY_RENAME = 1,
    /* Packing, with VELKOR_REPLACE_BY_RENAME: no backup of the old archive is kept. */
    VELKOR_NO_BACKUP = 2,
    /* Unpacking: an output folder that is there is written into, nothing in it deleted, in
       place of being deleted first; an entry the archive ends inside, and those after it,
       are then not written. */
    VELKOR_KEEP_FOLDER = 4,
    /* Packing: the folders and files of version control (.git, .svn, .hg, .bzr, CVS and their
       ignore files) and editors' and desktops' leftovers (*~, .*.swp, .DS_Store, Thumbs.db...)
       are left out, as the excludes are. */
    VELKOR_LEAVE_OUT_LEFTOVERS = 0x10,
    /* Packing: links to files and folders are followed, in place of being left out; a folder
       already on the walk's path is left out. */
    VELKOR_FOLLOW_LINKS = 0x20,
    /* Compressing: an entry whose block would not be smaller than its file is stored, its
       bytes as they are, in place of compressed; an empty file is stored too. */
    VELKOR_STORE_UNSHRUNK = 0x100,
    /* Packing: every entry's time is `entryTime`. */
    VELKOR_SET_TIME = 0x200,
    /* Packing, without VELKOR_SET_TIME: an entry's time later than `latestTime` is
       `latestTime`. */
    VELKOR_CLAMP_TIME = 0x400,
    /* Packing: each folder's entries in name order (bytes compared with a-z taken as A-Z,
       names equal that way in byte order), whatever order the file system lists them in. */
    VELKOR_NAME_ORDER = 0x800
};

/* Why a pack's walk left a file or folder out. */
enum {
    VELKOR_LEFT_OUT_EXCLUDED = 1,        /* matched by one of the request's excludes */
    VELKOR_LEFT_OUT_VERSION_CONTROL = 2, /* VELKOR_LEAVE_OUT_LEFTOVERS: version control */
    VELKOR_LEFT_OUT_LEFTOVER = 3,        /* VELKOR_LEAVE_OUT_LEFTOVERS: an editor's leftover */
    VELKOR_LEFT_OUT_LINK = 4,            /* a link, not followed */
    VELKOR_LEFT_OUT_BROKEN_LINK = 5,     /* a link followed to nothing that can be opened */
    VELKOR_LEFT_OUT_LOOP = 6,            /* a folder already on the walk's path */
    VELKOR_LEFT_OUT_UNREADABLE = 7       /* a folder that cannot be listed */
};

/* A file or folder a pack's walk left out, told to a host that asks for it. */
typedef struct VelkorLeftOut {
    DWORD cause;       /* VELKOR_LEFT_OUT_* */
    LPCSTR path;       /* the source folder and the name below it, as the library spells it */
    LPCSTR name;       /* the name below the source folder, levels joined by backslash */
    BOOL folder;       /* a folder, left out with everything below it */
    LPCSTR pattern;    /* the pattern that matched, for the first three causes; else null */
    DWORD exclude;     /* for VELKOR_LEFT_OUT_EXCLUDED: the pattern's index in `excludes` */
    DWORD systemError; /* why a link could not be followed or a folder listed; else 0 */
    LPCSTR reason;     /* the system's words for it, null for none */
} VelkorLeftOut;

/* The failure that ended a call, handed to a host that asks for it in place of the box. */
typedef struct VelkorFailure {
    LPCSTR problem;    /* what failed: the box's first text, without its ": " */
    LPCSTR path;       /* the path it failed on, as the library spells it */
    LPCSTR lastLine;   /* the box's last line: "Process abortred." or a line of its own */
    DWORD systemError; /* the system's error code, 0 when the system gave none */
    LPCSTR reason;     /* the system's words for it ("Permission denied"), null for none */
    LPCSTR boxText;    /* the text the box would have shown */
} VelkorFailure;

/* Where a pack or an unpack stands, told to a host that sets the request's `progress`. */
typedef struct VelkorProgress {
    ULONGLONG done;  /* bytes of the entries' data done so far */
    ULONGLONG total; /* bytes of the entries' data the whole call works through */
    LPCSTR entry;    /* the entry at hand as the archive names it, null when none */
    DWORD written;   /* 1 when that entry has just been written whole: packed into the
                        archive, or written as a file; each entry written is told once */
} VelkorProgress;

typedef struct VelkorRequest {
    DWORD size;
    DWORD operation; /* VELKOR_OPERATION_* */
    HWND owner;
    LPCSTR source;
    LPCSTR destination;
    HWND bar;
    HWND label;
    /* Packing: the "prefix" header's value over what the folder's header files say. */
    LPCSTR prefix;
    /* Packing: the archive's path in place of the one the destination and the folder's name
       give. */
    LPCSTR archive;
    DWORD flags; /* VELKOR_REPLACE_BY_RENAME, VELKOR_NO_BACKUP, VELKOR_KEEP_FOLDER */
    /* Packing, with VELKOR_REPLACE_BY_RENAME: told the temporary file's path once it exists,
       and null just before the call renames or removes it. */
    void (*temporaryFile)(void* context, LPCSTR path);
    void* context;
    /* Unpacking: only the entries whose names match one of these patterns are written ("*"
       any run of characters, "?" any one, "/" and backslash alike, case not counted), the header
       files not; a pattern that matches none fails the call once the others are written. */
    const LPCSTR* patterns;
    DWORD patternCount;
    /* Told the failure that ends the call, with `context`, in place of its error box; the
       other boxes (warnings: entries left out, a checksum that does not match) are shown as
       ever. The failure's texts last until the function returns. */
    void (*failed)(void* context, const VelkorFailure* failure);
    /* Progress for a host that draws its own: told, with `context`, on the calling thread,
       wherever the bar moves, within a large entry as its bytes go, and once for each entry
       written, in table order. The bar and label get their messages as ever. The texts last
       until the function returns. */
    void (*progress)(void* context, const VelkorProgress* progress);
    /* Packing: archives that are the same bytes wherever and whenever they are made, and
       header texts beyond the folder's. Times are seconds since 1970-01-01 00:00 UTC as the
       archive records them, taken as they are (no time-zone conversion). */
    LONG entryTime;  /* with VELKOR_SET_TIME */
    LONG latestTime; /* with VELKOR_CLAMP_TIME */
    /* headerCount pairs of texts, key then value, each set over what the folder's header
       files give: the first pair of that key takes the value and later ones go, or the pair
       is added at the end; a "prefix" pair as `prefix` is. Applied after `prefix`. */
    const LPCSTR* headers;
    DWORD headerCount;
    /* Packing: what the walk takes from the folder. Files and folders whose names below the
       source folder match one of these patterns are left out, a folder with everything below
       it ("*" any run within one level, "?" any one character but a separator, a level "**"
       any number of levels; "/" and backslash alike, case not counted; a pattern without a
       separator but at its end matches a name at any level, one with a separator the path
       from the source folder, and one ending in a separator folders only). The header files
       are read whatever these say. Flags VELKOR_LEAVE_OUT_LEFTOVERS, VELKOR_FOLLOW_LINKS. */
    const LPCSTR* excludes;
    DWORD excludeCount;
    /* Told, with `context`, on the calling thread while the walk runs, each file or folder it
       leaves out (the header files and the archive itself are not left out but taken apart). */
    void (*leftOut)(void* context, const VelkorLeftOut* what);
} VelkorRequest;

typedef BOOLEAN(WINAPI* PboRunExport)(const VelkorRequest* request);

#endif
