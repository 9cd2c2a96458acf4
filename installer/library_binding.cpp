#include "library_binding.h"

#include <string>

#include "work_area.h"

namespace {

using WorkExport = BOOLEAN(WINAPI*)(HWND owner, LPCSTR source, LPCSTR destination, HWND bar,
                                    HWND label);

// Frees the library on every path out of a call.
struct LoadedLibrary {
    HMODULE module;
    ~LoadedLibrary() {
        if (module) FreeLibrary(module);
    }
};

bool CallExport(HWND owner, const char* exportName, LPCSTR source, LPCSTR destination) {
    HMODULE module = nullptr;
    try {
        // The copy ExtractResources has just written, by its full path: a bare name would
        // take whatever library of that name comes first in the search order.
        module = LoadLibraryA(LibraryPath().c_str());
    } catch (...) {
        return false;
    }
    if (!module) {
        MessageBoxA(owner, "DLL not found : velkor.dll", "Error", MB_OK);
        return false;
    }
    LoadedLibrary library{module};
    // Through void*: the export has its own signature, not FARPROC's.
    auto work =
        reinterpret_cast<WorkExport>(reinterpret_cast<void*>(GetProcAddress(module, exportName)));
    if (!work) {
        const std::string text = std::string("Function not found : ") + exportName;
        MessageBoxA(owner, text.c_str(), "Error", MB_OK);
        return false;
    }
    // Only the low byte of the result counts.
    const BOOLEAN result =
        work(owner, source, destination, GetDlgItem(owner, 102), GetDlgItem(owner, 104));
    return (result & 0xFF) != 0;
}

} // namespace

bool UnpackArchive(HWND owner, LPCSTR archive, LPCSTR destination) {
    return CallExport(owner, "_DecompressPbo", archive, destination);
}

bool PackFolder(HWND owner, LPCSTR source, LPCSTR destination) {
    return CallExport(owner, "_PackPbo", source, destination);
}
