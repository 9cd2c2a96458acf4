// velkor.dll against tar on the same tree, called as any host calls it (dlopen, null window
// handles): _PackPbo against tar -cf, _DecompressPbo against tar -xf, and _CompressPbo with
// the unpacking of its archive for the record. The peak memory of an unpack is measured in a
// child process and set against archive size + largest entry + 32 MB.
//
// Usage: pbo_library_bench [PATH_TO_VELKOR_DLL]

#include "bench_support.h"

#include "pbo/velkor.h"

#include <cstdlib>
#include <dlfcn.h>
#include <string_view>
#include <sys/resource.h>
#include <tuple>

namespace fs = std::filesystem;

namespace {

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

bool Call(PboWorkExport work, const fs::path& source, const fs::path& destination) {
    return (work(nullptr, source.c_str(), destination.c_str(), nullptr, nullptr) & 0xFF) != 0;
}

// Source-like text: lines of words and numbers, compressible as real text is.
void WriteText(const fs::path& path, size_t size, bench::Lcg& lcg) {
    static const char* const kWords[] = {"class", "return", "value", "config", "vehicle", "weapon",
                                         "= 1;",  "{",      "};",    "scope",  "model"};
    std::string text;
    text.reserve(size + 64);
    while (text.size() < size) {
        text.append(4 * (lcg.Next() % 4), ' ');
        for (int w = static_cast<int>(lcg.Next() % 6); w >= 0; --w) {
            text += kWords[lcg.Next() % 11];
            text += ' ';
        }
        text += std::to_string(lcg.Next() % 100000);
        text += "\r\n";
    }
    text.resize(size);
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(size));
}

void WriteRandom(const fs::path& path, size_t size, bench::Lcg& lcg) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(lcg.Next());
    bench::WriteFile(path, bytes);
}

// Thousands of files in nested folders, mostly text, some binary, three of tens of MB.
size_t MakeTree(const fs::path& root, size_t& largest) {
    bench::Lcg lcg{42};
    size_t total = 0;
    largest = 0;
    auto add = [&](const fs::path& path, size_t size, bool text) {
        fs::create_directories(path.parent_path());
        text ? WriteText(path, size, lcg) : WriteRandom(path, size, lcg);
        total += size;
        largest = std::max(largest, size);
    };
    for (int folder = 0; folder < 40; ++folder)
        for (int file = 0; file < 100; ++file) {
            const fs::path dir =
                root / ("folder" + std::to_string(folder)) / (file % 3 == 0 ? "deeper" : "");
            const size_t size = 200 + lcg.Next() % (file % 10 == 0 ? 200000 : 30000);
            add(dir / ("file" + std::to_string(file) + (file % 7 == 0 ? ".paa" : ".sqf")), size,
                file % 7 != 0);
        }
    add(root / "big" / "terrain.txt", 48u << 20, true);
    add(root / "big" / "sound.wss", 24u << 20, false);
    add(root / "big" / "models.txt", 16u << 20, true);
    return total;
}

size_t TreeBytes(const fs::path& root) {
    size_t total = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) total += e.file_size();
    return total;
}

// Peak resident memory in kB of a fresh process that runs one unpack: this program run again,
// reporting its own high-water mark (a new process image starts its own count).
long UnpackPeakKb(const std::string& library, const fs::path& archive, const fs::path& dest,
                  const fs::path& report) {
    const std::string self = fs::read_symlink("/proc/self/exe");
    if (!bench::Run({self, "--unpack", library, archive, dest}, report)) return -1;
    std::ifstream in(report);
    long kb = -1;
    in >> kb;
    return kb;
}

long PeakKbOfThisProcess() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

int ChildUnpack(const char* library, const char* archive, const char* dest) {
    Library velkor(library);
    const bool ok = velkor.ok() && Call(velkor.decompress, archive, dest);
    std::printf("%ld\n", PeakKbOfThisProcess());
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string_view(argv[1]) == "--unpack")
        return ChildUnpack(argv[2], argv[3], argv[4]);
    const std::string library =
        argc > 1 ? argv[1] : (fs::path(argv[0]).parent_path() / "velkor.dll").string();
    Library velkor(library);
    if (!velkor.ok()) {
        std::fprintf(stderr, "cannot load the exports of %s\n", library.c_str());
        return 1;
    }
    bench::ScratchFolder scratch;
    if (scratch.path.empty()) {
        std::fprintf(stderr, "cannot make a scratch folder\n");
        return 1;
    }
    const fs::path tree = scratch.path / "Tree";
    size_t largest = 0;
    const size_t bytes = MakeTree(tree, largest);
    size_t files = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(tree))
        files += e.is_regular_file();
    std::printf("tree: %zu files, %.1f MB, largest %.1f MB\n\n", files, bench::Mb(double(bytes)),
                bench::Mb(double(largest)));

    const fs::path stored = scratch.path / "stored", packed = scratch.path / "packed";
    const fs::path out = scratch.path / "out", tarOut = scratch.path / "tar-out";
    fs::create_directories(stored);
    fs::create_directories(packed);
    const fs::path tar = scratch.path / "tree.tar", tgz = scratch.path / "tree.tgz";
    bool ok = true;
    auto fresh = [](const fs::path& dir) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    };

    const double pack = bench::BestOf(3, [&] {
        fs::remove(stored / "Tree.pbo.bak");
        ok = Call(velkor.pack, tree, stored) && ok;
    });
    const double tarC = bench::BestOf(3, [&] {
        ok = bench::Run({"tar", "-cf", tar, "-C", scratch.path, "Tree"}) && ok;
    });
    double unpack = 1e30, tarX = 1e30;
    for (int run = 0; run < 3; ++run) {
        fresh(out);
        unpack = std::min(unpack, bench::BestOf(1, [&] {
                              ok = Call(velkor.decompress, stored / "Tree.pbo", out) && ok;
                          }));
        fresh(tarOut);
        tarX = std::min(tarX, bench::BestOf(1, [&] {
                            ok = bench::Run({"tar", "-xf", tar, "-C", tarOut}) && ok;
                        }));
    }
    ok = ok && TreeBytes(out / "Tree") == bytes;

    const double compress =
        bench::BestOf(1, [&] { ok = Call(velkor.compress, tree, packed) && ok; });
    const double tarZ = bench::BestOf(1, [&] {
        ok = bench::Run({"tar", "-czf", tgz, "-C", scratch.path, "Tree"}) && ok;
    });
    fresh(out);
    const double unpackZ =
        bench::BestOf(1, [&] { ok = Call(velkor.decompress, packed / "Tree.pbo", out) && ok; });
    ok = ok && TreeBytes(out / "Tree") == bytes;
    fresh(tarOut);
    const double tarXZ = bench::BestOf(1, [&] {
        ok = bench::Run({"tar", "-xzf", tgz, "-C", tarOut}) && ok;
    });

    const size_t storedSize = fs::file_size(stored / "Tree.pbo");
    const size_t packedSize = fs::file_size(packed / "Tree.pbo");
    const double mb = bench::Mb(double(bytes));
    std::printf("%-30s %10s %9s %9s %12s %10s\n", "operation", "archive MB", "time s", "MB/s",
                "reference", "ratio");
    auto row = [&](const char* name, size_t archive, double ours, const char* refName, double ref) {
        std::printf("%-30s %10.1f %9.3f %9.1f %12s %9.2fx\n", name, bench::Mb(double(archive)),
                    ours, mb / ours, refName, ref / ours);
    };
    row("_PackPbo", storedSize, pack, "tar -cf", tarC);
    row("_DecompressPbo (stored)", storedSize, unpack, "tar -xf", tarX);
    row("_CompressPbo", packedSize, compress, "tar -czf", tarZ);
    row("_DecompressPbo (compressed)", packedSize, unpackZ, "tar -xzf", tarXZ);
    std::printf("(reference times: tar -cf %.3f s, tar -xf %.3f s, tar -czf %.3f s, tar -xzf %.3f "
                "s; gzip archive %.1f MB)\n",
                tarC, tarX, tarZ, tarXZ, bench::Mb(double(fs::file_size(tgz))));
    std::printf("ratio: reference time / our time (above 1: we are faster)\n\n");

    // Peak memory of one unpack in a fresh process.
    for (const auto& [name, archive, size] :
         {std::tuple{"stored", stored / "Tree.pbo", storedSize},
          std::tuple{"compressed", packed / "Tree.pbo", packedSize}}) {
        fresh(out);
        const long peak = UnpackPeakKb(library, archive, out, scratch.path / "peak.txt");
        ok = ok && peak > 0;
        const double bound = bench::Mb(double(size + largest)) + 32 * 1.048576;
        std::printf("unpack peak memory (%s): %.1f MB; archive + largest entry + 32 MB = %.1f MB "
                    "(%.0f%% of it)\n",
                    name, peak * 1024 / 1e6, bound, 100.0 * (peak * 1024 / 1e6) / bound);
    }
    if (!ok) {
        std::fprintf(stderr, "a call or a tar run failed, or a tree came back different\n");
        return 1;
    }
    return 0;
}
