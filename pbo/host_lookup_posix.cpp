// On Linux a host with windows exports the window functions from its executable (its window
// layer is linked in), so they are found among the process's global symbols.
#include <dlfcn.h>

#include "host_lookup.h"

namespace pbo {

void* FindHostFunction(const char* name) {
    return dlsym(RTLD_DEFAULT, name);
}

} // namespace pbo
