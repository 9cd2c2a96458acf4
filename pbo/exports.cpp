// The four exports. Each work export builds its report, runs its operation and turns every
// failure that is not already shown into an error box: nothing but the result crosses.
#include <new>
#include <stdexcept>
#include <string>

#include "pbo/info.h"
#include "pbo/operations.h"
#include "pbo/texts.h"
#include "pbo/velkor.h"

// The build may say how an export is marked (on Windows the .def file names them).
#ifndef VELKOR_EXPORT
#define VELKOR_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

std::string Text(LPCSTR text) {
    return text != nullptr ? std::string(text) : std::string();
}

template <typename Work>
BOOLEAN Guarded(HWND owner, HWND bar, HWND label, const char* what, Work work) noexcept {
    pbo::Report report;
    try {
        report = pbo::MakeReport(owner, bar, label);
        return work(report) ? 1 : 0;
    } catch (const std::bad_alloc&) {
        try {
            pbo::ShowErrorBox(report, std::string(pbo::texts::kNoMemory) + what);
        } catch (...) {
        }
    } catch (const std::exception& error) {
        try {
            pbo::ShowErrorBox(report,
                              std::string(what) + pbo::texts::kFailed + ": " + error.what());
        } catch (...) {
        }
    } catch (...) {
        try {
            pbo::ShowErrorBox(report, std::string(what) + pbo::texts::kFailed);
        } catch (...) {
        }
    }
    return 0;
}

} // namespace

VELKOR_EXPORT BOOLEAN WINAPI _PackPbo(HWND owner, LPCSTR source, LPCSTR destination, HWND bar,
                                      HWND label) {
    return Guarded(owner, bar, label, pbo::texts::kPacking, [&](const pbo::Report& report) {
        return pbo::PackFolder(report, Text(source), Text(destination), pbo::PackKind::stored);
    });
}

VELKOR_EXPORT BOOLEAN WINAPI _CompressPbo(HWND owner, LPCSTR source, LPCSTR destination, HWND bar,
                                          HWND label) {
    return Guarded(owner, bar, label, pbo::texts::kPackingCompressed,
                   [&](const pbo::Report& report) {
                       return pbo::PackFolder(report, Text(source), Text(destination),
                                              pbo::PackKind::compressed);
                   });
}

VELKOR_EXPORT BOOLEAN WINAPI _DecompressPbo(HWND owner, LPCSTR source, LPCSTR destination, HWND bar,
                                            HWND label) {
    return Guarded(owner, bar, label, pbo::texts::kUnpacking, [&](const pbo::Report& report) {
        return pbo::UnpackArchive(report, Text(source), Text(destination));
    });
}

VELKOR_EXPORT LPCSTR WINAPI _GetInfoDll(void) {
    return pbo::InfoBanner();
}
