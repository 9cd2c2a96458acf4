/* A Windows host without windows: loads velkor.dll with LoadLibraryA and calls its exports
   with null window handles. Usage: c_host LIBRARY pack|compress|unpack SOURCE DESTINATION
   Prints the result byte; the library's error boxes appear on standard error. */
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string.h>

#include "pbo/velkor.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: c_host LIBRARY pack|compress|unpack SOURCE DESTINATION\n");
        return 2;
    }
    /* Lines end as on the other systems, so that one script reads both. */
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    HMODULE library = LoadLibraryA(argv[1]);
    if (library == NULL) {
        fprintf(stderr, "cannot load %s: error %lu\n", argv[1], GetLastError());
        return 2;
    }
    const char* name = strcmp(argv[2], "pack") == 0       ? VELKOR_PACK
                       : strcmp(argv[2], "compress") == 0 ? VELKOR_COMPRESS
                                                          : VELKOR_DECOMPRESS;
    PboWorkExport work = (PboWorkExport)(void*)GetProcAddress(library, name);
    if (work == NULL) {
        fprintf(stderr, "no export %s\n", name);
        FreeLibrary(library);
        return 2;
    }
    BOOLEAN result = work(NULL, argv[3], argv[4], NULL, NULL);
    printf("%d\n", result);
    FreeLibrary(library);
    return 0;
}
