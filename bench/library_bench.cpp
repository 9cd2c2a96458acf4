// velkor.dll against tar and pigz, called as any host calls it (dlopen, null window handles).
// The C++ standard library headers: _CompressPbo against pigz -6 over the same bytes on the
// same number of cores. A large tree: _PackPbo against tar -cf, _DecompressPbo against
// tar -xf, _CompressPbo against tar -czf, and the unpacking of the compressed archive
// against tar -xf of the same tree stored. The codec's rows are given on one thread and on
// all cores (VELKOR_THREADS). The peak memory of an unpack is measured in a child process and
// set against the largest entry + 64 MB.
//
// Usage: pbo_library_bench [PATH_TO_VELKOR_DLL [HEADERS_FOLDER]]   (default /usr/include/c++)

#include "bench_support.h"
#include "velkor_library.h"

#include "pbo/velkor.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/resource.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Only the low byte of the export's result decides: 0x101 counts as success and 0x100 as failure.
bool Call(PboWorkExport work, const fs::path& source, const fs::path& destination) {
    return (work(nullptr, source.c_str(), destination.c_str(), nullptr, nullptr) & 0xFF) != 0;
}

// The library's calls from now on use this many codec threads.
void UseThreads(int threads) {
    ::setenv("VELKOR_THREADS", std::to_string(threads).c_str(), 1);
}

// Uses one generator step per byte and keeps its low 8 bits, so writing a file also moves the
// shared generator on for whatever is written next.
void WriteRandom(const fs::path& path, size_t size, bench::Lcg& lcg) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(lcg.Next());
    bench::WriteFile(path, bytes);
}

// Thousands of files in nested folders, mostly text, some binary, three of tens of MB.
size_t MakeTree(const fs::path& root, size_t& largest) {
    // The fixed seed gives the same tree on each run. The files share this one generator, so
    // changing the size, kind or order of one file changes the contents of those after it.
    bench::Lcg lcg{42};
    size_t total = 0;
    largest = 0;
    // Writes one file and counts it. The paths must differ from each other: a path written twice
    // would count twice in the total but exist once on disk, and the later comparison with
    // TreeBytes would fail.
    auto add = [&](const fs::path& path, size_t size, bool text) {
        fs::create_directories(path.parent_path());
        text ? bench::WriteText(path, size, lcg) : WriteRandom(path, size, lcg);
        total += size;
        largest = std::max(largest, size);
    };
    // 40 folders of 100 files give 4000 small files before the three big ones.
    for (int folder = 0; folder < 40; ++folder)
        for (int file = 0; file < 100; ++file) {
            // Joining an empty name adds only a trailing separator, so file 1 lands directly in
            // folder0 while file 3 goes to folder0/deeper.
            const fs::path dir =
                root / ("folder" + std::to_string(folder)) / (file % 3 == 0 ? "deeper" : "");
            // Every tenth file has 200 to 200199 bytes, the others 200 to 30199.
            const size_t size = 200 + lcg.Next() % (file % 10 == 0 ? 200000 : 30000);
            // Files 0, 7, 14 up to 98 get random bytes and the .paa ending: 15 in each folder, 600
            // in the tree.
            add(dir / ("file" + std::to_string(file) + (file % 7 == 0 ? ".paa" : ".sqf")), size,
                file % 7 != 0);
        }
    // This is the largest entry: 48 << 20 is 50331648 bytes, printed as 50.3 MB because Mb divides
    // by a million.
    add(root / "big" / "terrain.txt", 48u << 20, true);
    add(root / "big" / "sound.wss", 24u << 20, false);
    add(root / "big" / "models.txt", 16u << 20, true);
    return total;
}

// Folders add nothing to the sum. Comparing it with MakeTree's total after an unpack reveals a
// missing or shortened file. The iterator throws when the folder does not exist.
size_t TreeBytes(const fs::path& root) {
    size_t total = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) total += e.file_size();
    return total;
}

// Peak resident memory in kB of a fresh process that runs one unpack (or, with "--compress",
// one compressed pack): this program run again, reporting its own high-water mark (a new
// process image starts its own count).
long PeakKb(const char* mode, const std::string& library, const fs::path& source,
            const fs::path& dest, const fs::path& report) {
    // The link names the running binary whatever argv[0] holds, so the child is this same program.
    const std::string self = fs::read_symlink("/proc/self/exe");
    // These five arguments are the argc == 5 form that main looks for. The child's standard output
    // becomes the report, and a nonzero exit discards the figure.
    if (!bench::Run({self, mode, library, source, dest}, report)) return -1;
    std::ifstream in(report);
    // A report that cannot be read leaves -1, and text that is not a number gives 0. Callers
    // accept only values above zero, so neither passes for a measurement.
    long kb = -1;
    in >> kb;
    return kb;
}

// The line looks like "VmHWM:  12345 kB". Skipping the 6 characters of the label leaves atol to
// pass over the blanks and stop before the unit.
long PeakKbOfThisProcess() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

long UnpackPeakKb(const std::string& library, const fs::path& archive, const fs::path& dest,
                  const fs::path& report) {
    return PeakKb("--unpack", library, archive, dest, report);
}

int ChildRun(bool unpack, const char* library, const char* source, const char* dest) {
    bench::Library velkor(library);
    // The exports are touched only after the library is known to have loaded. The mark is read
    // after the call, and since it does not fall when memory is freed, it still holds the peak of
    // the work.
    const bool ok = velkor.ok() && Call(unpack ? velkor.decompress : velkor.compress, source, dest);
    std::printf("%ld\n", PeakKbOfThisProcess());
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // Child mode comes before everything else, so the measured process loads the library and does
    // its one job without making a scratch folder or running the benchmarks.
    if (argc == 5 &&
        (std::string_view(argv[1]) == "--unpack" || std::string_view(argv[1]) == "--compress"))
        return ChildRun(std::string_view(argv[1]) == "--unpack", argv[2], argv[3], argv[4]);
    const std::string library =
        argc > 1 ? argv[1] : (fs::path(argv[0]).parent_path() / "velkor.dll").string();
    bench::Library velkor(library);
    if (!velkor.ok()) {
        std::fprintf(stderr, "cannot load the exports of %s\n", library.c_str());
        return 1;
    }
    bench::ScratchFolder scratch;
    if (scratch.path.empty()) {
        std::fprintf(stderr, "cannot make a scratch folder\n");
        return 1;
    }
    // hardware_concurrency may return 0 when the number is unknown; that counts as one core.
    const int cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<int> threadCounts = {1, 2, cores};
    // unique drops equal neighbours: 2 cores turn {1, 2, 2} into {1, 2}, while 8 cores keep {1, 2,
    // 8}.
    threadCounts.erase(std::unique(threadCounts.begin(), threadCounts.end()), threadCounts.end());
    // One flag gathers the outcome of the whole program. The updates that do work put the call
    // before "&& ok", so it still runs after an earlier failure and the failure is kept.
    bool ok = true;

    // The headers: packed compressed, and the same bytes in one file through pigz.
    {
        const fs::path headers = argc > 2 ? argv[2] : "/usr/include/c++";
        const fs::path into = scratch.path / "headers";
        fs::create_directories(into);
        std::vector<fs::path> paths;
        // is_regular_file follows links, so the second test is what keeps linked files out of the
        // bytes given to pigz.
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(headers))
            if (e.is_regular_file() && !e.is_symlink()) paths.push_back(e.path());
        // Directory order is unspecified; sorting makes the joined file the same each time for the
        // same headers.
        std::sort(paths.begin(), paths.end());
        std::vector<uint8_t> all;
        for (const fs::path& path : paths) {
            const std::vector<uint8_t> bytes = bench::ReadFile(path);
            all.insert(all.end(), bytes.begin(), bytes.end());
        }
        const fs::path text = scratch.path / "headers.txt", gz = scratch.path / "headers.txt.gz";
        bench::WriteFile(text, all);
        const fs::path archive = into / (headers.filename().string() + ".pbo");
        std::printf("headers: %s, %zu files, %.2f MB\n", headers.c_str(), paths.size(),
                    bench::Mb(double(all.size())));
        std::printf("%-30s %8s %10s %9s %10s %9s %9s\n", "_CompressPbo vs pigz -6", "threads",
                    "ours s", "MB/s", "pigz s", "pigz MB", "ratio");
        // Holds the archive from the first thread count that gave one. Later archives must equal
        // it byte for byte, so the number of threads may not change the output.
        std::vector<uint8_t> first;
        for (int threads : threadCounts) {
            UseThreads(threads);
            const double ours = bench::BestOf(5, [&] {
                // Clears a backup beside the archive so that no run starts with one there.
                // Removing a file that does not exist is not an error.
                fs::remove(fs::path(archive.string() + ".bak"));
                ok = Call(velkor.compress, headers, into) && ok;
            });
            const std::vector<uint8_t> packed = bench::ReadFile(archive);
            if (first.empty()) first = packed;
            ok = ok && packed == first;
            // This string hides the outer number of cores: inside the loop it is the current
            // thread count, so pigz gets as many threads as the library.
            const std::string cores = std::to_string(threads);
            const double pigz = bench::BestOf(5, [&] {
                ok = bench::Run({"pigz", "-6", "-p", cores, "-c", text}, gz) && ok;
            });
            std::printf("%-30s %8d %10.4f %9.1f %10.4f %9.2f %8.2fx\n", "", threads, ours,
                        bench::Mb(double(all.size())) / ours, pigz,
                        bench::Mb(double(fs::file_size(gz))), pigz / ours);
        }
        std::printf("archive %.2f MB, the same bytes on every number of threads: %s\n\n",
                    bench::Mb(double(first.size())), ok ? "yes" : "NO");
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
    // Gives an unpack an empty folder to write to. It is called outside the timed work, so
    // deleting the previous tree is not charged to either side; a folder that does not exist yet
    // is fine.
    auto fresh = [](const fs::path& dir) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    };

    const double pack = bench::BestOf(3, [&] {
        fs::remove(stored / "Tree.pbo.bak");
        ok = Call(velkor.pack, tree, stored) && ok;
    });
    // With -C the member names start at Tree, so extracting into tar-out yields tar-out/Tree, the
    // same shape as the library's output.
    const double tarC = bench::BestOf(3, [&] {
        ok = bench::Run({"tar", "-cf", tar, "-C", scratch.path, "Tree"}) && ok;
    });
    // The packers flush the archive before they close it: the same flush after tar shows what
    // that costs.
    const double tarCFlushed = bench::BestOf(3, [&] {
        ok = bench::Run({"tar", "-cf", tar, "-C", scratch.path, "Tree"}) && ok;
        // tar has already exited here. Flushing through a new descriptor still works because fsync
        // acts on the file's cached data, whoever wrote it.
        const int fd = ::open(tar.c_str(), O_RDONLY | O_CLOEXEC);
        ok = fd >= 0 && ::fsync(fd) == 0 && ok;
        if (fd >= 0) ::close(fd);
    });
    // The minimum is kept by hand, one timed run at a time, because the folders must be emptied
    // between runs without being timed. Alternating the two lets both see similar machine
    // conditions.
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
    // Checks the last unpack only, since each round empties the folder before it.
    ok = ok && TreeBytes(out / "Tree") == bytes;

    // The codec's rows on one thread, then on all cores. Each round of the compressed unpack
    // is followed by a tar -xf of the stored tree, and the rounds' own ratios are kept.
    constexpr int kUnpackRounds = 7;
    // Index 0 is one thread, index 1 all cores, here and in the ratios below.
    double compress[2] = {1e30, 1e30}, unpackZ[2] = {1e30, 1e30};
    std::vector<double> unpackRatios[2];
    for (int i = 0; i < 2; ++i) {
        UseThreads(i == 0 ? 1 : cores);
        // The one-thread pack is timed once, the one on all cores at its best of three.
        compress[i] = bench::BestOf(i == 0 ? 1 : 3, [&] {
            fs::remove(packed / "Tree.pbo.bak");
            ok = Call(velkor.compress, tree, packed) && ok;
        });
        for (int run = 0; run < kUnpackRounds; ++run) {
            fresh(out);
            const double ours = bench::BestOf(
                1, [&] { ok = Call(velkor.decompress, packed / "Tree.pbo", out) && ok; });
            ok = ok && TreeBytes(out / "Tree") == bytes;
            fresh(tarOut);
            const double reference = bench::BestOf(1, [&] {
                ok = bench::Run({"tar", "-xf", tar, "-C", tarOut}) && ok;
            });
            unpackZ[i] = std::min(unpackZ[i], ours);
            // tarX carries on from the stored rounds, so the tar -xf time in the table is the best
            // of 3 + 2 * 7 = 17 runs.
            tarX = std::min(tarX, reference);
            // Both times come from the same round: 0.6 s for tar against 0.3 s for the library
            // gives 2.0.
            unpackRatios[i].push_back(reference / ours);
        }
        // The summary below relies on this order: the front is the lowest ratio, the back the
        // highest, and index 7 / 2 = 3 the median.
        std::sort(unpackRatios[i].begin(), unpackRatios[i].end());
    }
    const double tarZ = bench::BestOf(1, [&] {
        ok = bench::Run({"tar", "-czf", tgz, "-C", scratch.path, "Tree"}) && ok;
    });
    fresh(tarOut);
    const double tarXZ = bench::BestOf(1, [&] {
        ok = bench::Run({"tar", "-xzf", tgz, "-C", tarOut}) && ok;
    });

    const size_t storedSize = fs::file_size(stored / "Tree.pbo");
    const size_t packedSize = fs::file_size(packed / "Tree.pbo");
    const double mb = bench::Mb(double(bytes));
    std::printf("%-30s %10s %9s %9s %12s %10s\n", "operation", "archive MB", "time s", "MB/s",
                "reference", "ratio");
    // MB/s is taken from the unpacked size of the tree, not the archive's, so stored and
    // compressed rows can be compared. The ratio is the reference time over ours.
    auto row = [&](const char* name, size_t archive, double ours, const char* refName, double ref) {
        std::printf("%-30s %10.1f %9.3f %9.1f %12s %9.2fx\n", name, bench::Mb(double(archive)),
                    ours, mb / ours, refName, ref / ours);
    };
    row("_PackPbo", storedSize, pack, "tar -cf", tarC);
    row("_PackPbo", storedSize, pack, "tar+fsync", tarCFlushed);
    row("_DecompressPbo (stored)", storedSize, unpack, "tar -xf", tarX);
    const std::string all = std::to_string(cores) + " threads";
    row("_CompressPbo, 1 thread", packedSize, compress[0], "tar -czf", tarZ);
    row(("_CompressPbo, " + all).c_str(), packedSize, compress[1], "tar -czf", tarZ);
    row("_DecompressPbo (compr.), 1 th.", packedSize, unpackZ[0], "tar -xf", tarX);
    row(("_DecompressPbo (compr.), " + std::to_string(cores) + " th.").c_str(), packedSize,
        unpackZ[1], "tar -xf", tarX);
    // The same time as the row above, set against tar undoing gzip instead of tar reading a stored
    // tree.
    row("_DecompressPbo (compressed)", packedSize, unpackZ[1], "tar -xzf", tarXZ);
    std::printf("(reference times: tar -cf %.3f s, tar -xf %.3f s, tar -czf %.3f s, tar -xzf %.3f "
                "s; gzip archive %.1f MB)\n",
                tarC, tarX, tarZ, tarXZ, bench::Mb(double(fs::file_size(tgz))));
    // The flush figure is the difference of two separately taken best times, so it carries the
    // noise of both.
    std::printf("(tar -cf with the archive flushed after it, as the packers flush theirs: %.3f s, "
                "the flush %.3f s)\n",
                tarCFlushed, tarCFlushed - tarC);
    std::printf("ratio: reference time / our time (above 1: we are faster)\n");
    for (int i = 0; i < 2; ++i) {
        const std::vector<double>& ratios = unpackRatios[i];
        std::printf("_DecompressPbo (compr.), %d th., against tar -xf in the same round: median "
                    "%.2fx, %.2fx to %.2fx over %zu rounds\n",
                    i == 0 ? 1 : cores, ratios[ratios.size() / 2], ratios.front(), ratios.back(),
                    ratios.size());
    }
    std::printf("\n");

    // Peak memory of one unpack in a fresh process, on one thread and on all cores.
    for (int threads : {1, cores}) {
        // The setting reaches the child through the environment, which Spawn passes on.
        UseThreads(threads);
        for (const auto& [name, archive] : {std::pair{"stored", stored / "Tree.pbo"},
                                            std::pair{"compressed", packed / "Tree.pbo"}}) {
            fresh(out);
            // The report file is reused: Spawn truncates it when it starts the child, so an old
            // figure cannot be read as a new one.
            const long peak = UnpackPeakKb(library, archive, out, scratch.path / "peak.txt");
            ok = ok && peak > 0;
            // 64 * 1.048576 turns 64 binary megabytes into the decimal ones Mb uses: 50.3 + 67.1
            // gives a bound of 117.4 MB.
            const double bound = bench::Mb(double(largest)) + 64 * 1.048576;
            // A peak of 102400 kB prints as 104.9 MB, 89% of that bound. The percentage is only
            // reported; it does not change the exit status.
            std::printf("unpack peak memory (%s, %d threads): %.1f MB; largest entry + 64 MB = "
                        "%.1f MB (%.0f%% of it)\n",
                        name, threads, peak * 1024 / 1e6, bound,
                        100.0 * (peak * 1024 / 1e6) / bound);
        }
    }

    // One file of 200 MB, text and random bytes: compressing it, and unpacking its block,
    // which for the random bytes is all literals, each in a fresh process.
    constexpr size_t kLargeFile = size_t(200) << 20;
    for (const bool text : {true, false}) {
        const fs::path folder = scratch.path / (text ? "one-text" : "one-random");
        fs::create_directories(folder);
        // Seeded anew for each kind of file, so the random one does not depend on how many steps
        // the text took.
        bench::Lcg lcg{7};
        // WriteText needs no bench:: here because its Lcg argument makes the compiler look in that
        // namespace too.
        text ? WriteText(folder / "large.bin", kLargeFile, lcg)
             : WriteRandom(folder / "large.bin", kLargeFile, lcg);
        // For this file the bound is 209.7 + 67.1 = 276.8 MB.
        const double bound = bench::Mb(double(kLargeFile)) + 64 * 1.048576;
        for (int threads : {1, cores}) {
            UseThreads(threads);
            // Removes the archive of the previous thread count, so each compression starts without
            // one in place.
            fs::remove(scratch.path / (folder.filename().string() + ".pbo"));
            const long compressKb =
                PeakKb("--compress", library, folder, scratch.path, scratch.path / "peak.txt");
            fresh(out);
            const long unpackKb =
                UnpackPeakKb(library, scratch.path / (folder.filename().string() + ".pbo"), out,
                             scratch.path / "peak.txt");
            ok = ok && compressKb > 0 && unpackKb > 0;
            std::printf("one file of 200 MB, %s, %d threads: compress peak %.1f MB, unpack peak "
                        "%.1f MB; the file + 64 MB = %.1f MB (%.0f%% and %.0f%% of it)\n",
                        text ? "text" : "random (an all-literal block)", threads,
                        compressKb * 1024 / 1e6, unpackKb * 1024 / 1e6, bound,
                        100.0 * (compressKb * 1024 / 1e6) / bound,
                        100.0 * (unpackKb * 1024 / 1e6) / bound);
        }
        // Frees the 200 MB input before the next kind is written; its archive stays until the
        // scratch folder goes.
        fs::remove_all(folder);
    }
    // Checked last, so the tables are printed even when something failed, and the exit status
    // still tells a script about it.
    if (!ok) {
        std::fprintf(stderr, "a call or a tar run failed, or a tree came back different\n");
        return 1;
    }
    return 0;
}
