#include "library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <vector>

#include "console_host.h"
#include "text.h"

#ifndef PBO_LIBRARY_FROM_BIN
#define PBO_LIBRARY_FROM_BIN "../lib/brannock"
#endif

namespace cli {
namespace {

std::string ProgramFolder() {
    std::vector<char> self(PATH_MAX + 1, '\0');
    ssize_t length = ::readlink("/proc/self/exe", self.data(), PATH_MAX);
    std::string path = length > 0 ? std::string(self.data(), std::size_t(length)) : "";
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace

std::optional<Library> Library::Load() {
    std::string folder = ProgramFolder();
    std::string candidates[] = {folder + "/velkor.dll",
                                folder + "/" PBO_LIBRARY_FROM_BIN "/velkor.dll"};
    std::string firstError;
    for (const std::string& path : candidates) {
        if (::access(path.c_str(), F_OK) != 0) continue;
        if (void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
            return Library(handle, path);
        if (firstError.empty()) firstError = ::dlerror();
    }
    Say(firstError.empty() ? "cannot find velkor.dll in " + candidates[0] + " or " + candidates[1]
                           : "cannot load velkor.dll: " + firstError);
    return std::nullopt;
}

Library::~Library() {
    if (handle_ != nullptr) ::dlclose(handle_);
}

void* Library::Find(const char* name) const {
    void* symbol = ::dlsym(handle_, name);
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

std::optional<bool> Library::Run(VelkorRequest request) const {
    auto run = reinterpret_cast<PboRunExport>(Find(VELKOR_RUN));
    if (run == nullptr) return std::nullopt;
    request.size = sizeof request;
    request.bar = ProgressBar();
    request.label = PercentLabel();
    BOOLEAN result = run(&request);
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
