#include "library_binding.h"

#include <string>

#include "installer/work_area.h"
#include "pbo/velkor.h"
#include "resources/resource_ids.h"
#include "texts.h"

namespace installer {

namespace {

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
        MessageBoxA(owner, texts::kLibraryMissing, texts::kErrorCaption, MB_OK);
        return false;
    }
    LoadedLibrary library{module};
    // Through void*: the export has its own signature, not FARPROC's.
    auto work = reinterpret_cast<PboWorkExport>(
        reinterpret_cast<void*>(GetProcAddress(module, exportName)));
    if (!work) {
        const std::string text = texts::kExportMissing + std::string(exportName);
        MessageBoxA(owner, text.c_str(), texts::kErrorCaption, MB_OK);
        return false;
    }
    // Only the low byte of the result counts.
    const BOOLEAN result =
        work(owner, source, destination, GetDlgItem(owner, resources::main_window::kProgressBar),
             GetDlgItem(owner, resources::main_window::kPercentLabel));
    return (result & 0xFF) != 0;
}

} // namespace

bool UnpackArchive(HWND owner, LPCSTR archive, LPCSTR destination) {
    return CallExport(owner, VELKOR_DECOMPRESS, archive, destination);
}

bool PackFolder(HWND owner, LPCSTR source, LPCSTR destination) {
    return CallExport(owner, VELKOR_PACK, source, destination);
}

} // namespace installer
