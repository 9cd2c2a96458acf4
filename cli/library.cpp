#include "library.h"

#include "console_host.h"
#include "system.h"
#include "text.h"

#ifndef PBO_LIBRARY_FROM_BIN
#define PBO_LIBRARY_FROM_BIN "../lib/brannock"
#endif

namespace cli {

std::optional<Library> Library::Load() {
    std::string folder = sys::ProgramFolder();
    std::string candidates[] = {folder + "/velkor.dll",
                                folder + "/" PBO_LIBRARY_FROM_BIN "/velkor.dll"};
    std::string firstError;
    for (const std::string& path : candidates) {
        std::string error;
        if (void* handle = sys::OpenLibrary(path, &error)) return Library(handle, path);
        if (firstError.empty()) firstError = error;
    }
    Say(firstError.empty() ? "cannot find velkor.dll in " + candidates[0] + " or " + candidates[1]
                           : "cannot load velkor.dll: " + firstError);
    return std::nullopt;
}

Library::~Library() {
    if (handle_ != nullptr) sys::CloseLibrary(handle_);
}

void* Library::Find(const char* name) const {
    void* symbol = sys::FindInLibrary(handle_, name);
    if (symbol == nullptr) Say(path_ + " has no " + name);
    return symbol;
}

std::optional<bool> Library::Run(const char* exportName, const std::string& source,
                                 const std::string& destination) const {
    auto work = reinterpret_cast<PboWorkExport>(Find(exportName));
    if (work == nullptr) return std::nullopt;
    BOOLEAN result =
        work(nullptr, source.c_str(), destination.c_str(), ProgressBar(), PercentLabel());
    FinishProgress();
    return (result & 0xFF) != 0;
}

std::string Library::Info() const {
    auto info = reinterpret_cast<PboInfoExport>(Find(VELKOR_INFO));
    if (info == nullptr) return {};
    std::string text;
    for (const char* p = info(); *p; ++p)
        if (*p != '\r') text += *p;
    return text;
}

} // namespace cli
