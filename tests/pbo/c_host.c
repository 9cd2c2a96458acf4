/* A host without windows: loads velkor.dll with dlopen and calls its exports with null
   window handles. Usage: c_host LIBRARY pack|compress|unpack SOURCE DESTINATION
   Prints the result byte; the library's error boxes appear on standard error. */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "pbo/velkor.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: c_host LIBRARY pack|compress|unpack SOURCE DESTINATION\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    const char* name = strcmp(argv[2], "pack") == 0       ? VELKOR_PACK
                       : strcmp(argv[2], "compress") == 0 ? VELKOR_COMPRESS
                                                          : VELKOR_DECOMPRESS;
    PboWorkExport work;
    *(void**)&work = dlsym(library, name);
    if (work == NULL) {
        fprintf(stderr, "no export %s\n", name);
        dlclose(library);
        return 2;
    }
    BOOLEAN result = work(NULL, argv[3], argv[4], NULL, NULL);
    printf("%d\n", result);
    dlclose(library);
    return 0;
}
