#pragma once
// velkor.dll loaded by its path, as a host loads it, with the three work exports.

#include <dlfcn.h>

#include <string>

#include "pbo/velkor.h"

namespace bench {

struct Library {
    void* handle = nullptr;
    PboWorkExport pack = nullptr, compress = nullptr, decompress = nullptr;
    explicit Library(const std::string& path) : handle(dlopen(path.c_str(), RTLD_NOW)) {
        if (!handle) return;
        pack = reinterpret_cast<PboWorkExport>(dlsym(handle, VELKOR_PACK));
        compress = reinterpret_cast<PboWorkExport>(dlsym(handle, VELKOR_COMPRESS));
        decompress = reinterpret_cast<PboWorkExport>(dlsym(handle, VELKOR_DECOMPRESS));
    }
    ~Library() {
        if (handle) dlclose(handle);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    bool ok() const { return pack && compress && decompress; }
};

} // namespace bench
