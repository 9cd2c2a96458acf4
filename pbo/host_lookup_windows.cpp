// On Windows a host may export window functions of its own from its executable (the pbo tool
// does: its console stand-ins); otherwise the library uses the system's, from USER32, when
// the host has loaded it. A host without windows has not, and gets the console form.
#include "host_lookup.h"

#include <initializer_list>

#include "win32.h"

namespace pbo {

void* FindHostFunction(const char* name) {
    for (HMODULE module : {GetModuleHandleA(nullptr), GetModuleHandleA("user32.dll")}) {
        if (module == nullptr) continue;
        if (FARPROC function = GetProcAddress(module, name))
            return reinterpret_cast<void*>(function);
    }
    return nullptr;
}

} // namespace pbo
