// pbo: unpack, pack and list PBO archives with velkor.dll, loaded like any host loads it.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "console_host.h"
#include "list.h"
#include "pbo/velkor.h"

namespace {

constexpr const char* kUsage =
    "usage: pbo unpack ARCHIVE [DEST]         unpack into DEST/NAME (beside ARCHIVE without DEST)\n"
    "       pbo pack FOLDER [DEST]            pack into DEST/FOLDER.pbo (beside FOLDER)\n"
    "       pbo pack --compress FOLDER [DEST] the same, every file compressed\n"
    "       pbo list ARCHIVE                  list the entries of an archive\n"
    "       pbo info                          show the library's information text\n"
    "       pbo --help                        show this text\n";

int Usage() {
    std::fputs(kUsage, stderr);
    return 1;
}

// A command line that names no known command, or a known one with the wrong operands.
int BadCommandLine(const std::string& command) {
    bool known = command == "info" || command == "list" || command == "unpack" || command == "pack";
    if (known)
        std::fprintf(stderr, "pbo: wrong arguments for %s\n", command.c_str());
    else
        std::fprintf(stderr, "pbo: unknown command: %s\n", command.c_str());
    return Usage();
}

// velkor.dll from the folder of this program.
std::string LibraryPath() {
    std::vector<char> self(PATH_MAX + 1, '\0');
    ssize_t length = ::readlink("/proc/self/exe", self.data(), PATH_MAX);
    std::string path = length > 0 ? std::string(self.data(), std::size_t(length)) : "";
    std::size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/velkor.dll";
}

// The loaded library, released when it goes out of scope.
struct Library {
    explicit Library(const std::string& path) : handle(::dlopen(path.c_str(), RTLD_NOW)) {}
    ~Library() {
        if (handle != nullptr) ::dlclose(handle);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    void* Find(const char* name) const { return ::dlsym(handle, name); }

    void* handle;
};

int Run(const char* exportName, const std::string& source, const std::string& destination) {
    std::string path = LibraryPath();
    Library library(path);
    if (library.handle == nullptr) {
        std::fprintf(stderr, "pbo: cannot load %s: %s\n", path.c_str(), ::dlerror());
        return 1;
    }
    if (exportName == nullptr) {
        auto info = reinterpret_cast<PboInfoExport>(library.Find(VELKOR_INFO));
        if (info == nullptr) {
            std::fprintf(stderr, "pbo: %s has no %s\n", path.c_str(), VELKOR_INFO);
            return 1;
        }
        std::string text;
        for (const char* p = info(); *p; ++p)
            if (*p != '\r') text += *p;
        std::printf("%s\n", text.c_str());
        return 0;
    }
    auto work = reinterpret_cast<PboWorkExport>(library.Find(exportName));
    if (work == nullptr) {
        std::fprintf(stderr, "pbo: %s has no %s\n", path.c_str(), exportName);
        return 1;
    }
    BOOLEAN result =
        work(nullptr, source.c_str(), destination.c_str(), cli::ProgressBar(), cli::PercentLabel());
    cli::FinishProgress();
    return (result & 0xFF) != 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == "info" && args.size() == 1) return Run(nullptr, "", "");
    if (command == "list" && args.size() == 2) return cli::ListArchive(args[1]);
    if (command == "unpack" && (args.size() == 2 || args.size() == 3))
        return Run(VELKOR_DECOMPRESS, args[1], args.size() == 3 ? args[2] : "");
    if (command == "pack") {
        bool compress = args.size() > 1 && args[1] == "--compress";
        std::size_t first = compress ? 2 : 1;
        std::size_t operands = args.size() - first;
        if (operands == 1 || operands == 2)
            return Run(compress ? VELKOR_COMPRESS : VELKOR_PACK, args[first],
                       operands == 2 ? args[first + 1] : "");
    }
    return BadCommandLine(command);
}
