// Shared libraries: loading, finding exports, releasing; the program's own module.
#include "internal.h"

#include <dlfcn.h>

namespace sys {

// A fixed value that no loaded library's handle can take.
HMODULE ProgramModule() {
    return reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x400000));
}

} // namespace sys

using namespace sys;

HMODULE WINAPI LoadLibraryA(LPCSTR name) {
    return Guarded<HMODULE>(nullptr, [&]() -> HMODULE {
        if (!name || !*name) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
        // A name with a folder is opened as it stands; a bare name goes through the
        // system's search.
        void* library = ::dlopen(NativePath(name).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
        return reinterpret_cast<HMODULE>(library);
    });
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name) {
    return Guarded<FARPROC>(nullptr, [&]() -> FARPROC {
        // Exports are found by name only; a number in the name pointer names nothing here.
        if (!module || !name || IS_INTRESOURCE(name)) {
            SetLastError(ERROR_PROC_NOT_FOUND);
            return nullptr;
        }
        void* library = module == ProgramModule() ? RTLD_DEFAULT : reinterpret_cast<void*>(module);
        ::dlerror();
        void* symbol = ::dlsym(library, name);
        if (!symbol) {
            SetLastError(ERROR_PROC_NOT_FOUND);
            return nullptr;
        }
        return reinterpret_cast<FARPROC>(symbol);
    });
}

BOOL WINAPI FreeLibrary(HMODULE module) {
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (module == ProgramModule()) return TRUE;
    if (::dlclose(reinterpret_cast<void*>(module)) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
    return Guarded<HMODULE>(nullptr, [&]() -> HMODULE {
        if (!name) return ProgramModule();
        // Only a library that is loaded already; the look-up takes no reference of its own.
        void* library = ::dlopen(NativePath(name).c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!library) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
        ::dlclose(library);
        return reinterpret_cast<HMODULE>(library);
    });
}
