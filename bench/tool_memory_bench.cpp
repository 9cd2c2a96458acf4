// The pbo tool's peak memory reading a large archive (list, test, cat, unpack --force over a
// folder that holds files, which tests the archive before the library unpacks it), from the
// file and through a pipe, against the archive's size and its largest entry, and against a
// run of the tool that reads nothing (`pbo --version`).
// Usage: pbo_tool_memory_bench [MB of the large stored entry, 512 by default] [OTHER_PBO]
// With OTHER_PBO (another build of the tool, an earlier one say), each command runs with it
// too, in the same run, for a column of its own.
#include <sys/resource.h>

#include <cstdlib>

#include "bench_support.h"

namespace fs = std::filesystem;

namespace {

// The peak resident size in bytes of a program run with its standard input and output
// given, and whether it ended with status 0.
struct Peak {
    double bytes = 0;
    bool ok = false;
};

Peak PeakOf(const std::vector<std::string>& args, const std::string& in, const std::string& out) {
    Peak peak;
    const pid_t pid = bench::Spawn(args, out, in);
    if (pid < 0) return peak;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return peak;
    peak.bytes = double(usage.ru_maxrss) * 1024;
    peak.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return peak;
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t bigMb = argc > 1 ? std::size_t(std::atol(argv[1])) : 512;
    const fs::path bin = fs::path(argv[0]).parent_path();
    const std::string pbo = (bin / "pbo").string();
    const std::string other = argc > 2 ? argv[2] : "";
    bench::ScratchFolder scratch;
    const fs::path tree = scratch.path / "tree";
    fs::create_directories(tree);
    // A large stored entry (random bytes do not compress), a compressed one of 32 MB of text,
    // and small ones; with a prefix, so that the archive carries a hash to check.
    bench::Lcg lcg{7};
    {
        std::vector<uint8_t> block(std::size_t(1) << 20);
        std::ofstream out(tree / "big.bin", std::ios::binary);
        for (std::size_t mb = 0; mb < bigMb; ++mb) {
            for (uint8_t& byte : block)
                byte = uint8_t(lcg.Next());
            out.write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size()));
        }
    }
    // In pieces: a child's peak counts this process's, as it stood when the child started.
    {
        const fs::path piece = scratch.path / "piece";
        std::ofstream out(tree / "text.txt", std::ios::binary);
        for (int mb = 0; mb < 32; ++mb) {
            bench::WriteText(piece, std::size_t(1) << 20, lcg);
            const std::vector<uint8_t> bytes = bench::ReadFile(piece);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
    }
    for (int i = 0; i < 100; ++i)
        bench::WriteText(tree / ("small" + std::to_string(i) + ".txt"), 4000, lcg);
    const fs::path archive = scratch.path / "tree.pbo";
    if (!bench::Run({pbo, "pack", "-q", "--compress", "--prefix", "x\\bench", tree.string(), "-o",
                     archive.string()})) {
        std::fprintf(stderr, "packing failed\n");
        return 1;
    }
    const fs::path out = scratch.path / "out";
    fs::create_directories(out / "tree");
    const double size = double(fs::file_size(archive));
    const double largest = double(fs::file_size(tree / "big.bin"));
    const std::string a = archive.string();
    const Peak none = PeakOf({pbo, "--version"}, "/dev/null", "/dev/null");
    std::printf("archive %.0f MB, largest entry %.0f MB (stored), the compressed one %.1f MB "
                "(decoded whole), a run that reads nothing %.1f MB\n",
                bench::Mb(size), bench::Mb(largest),
                bench::Mb(double(fs::file_size(tree / "text.txt"))), bench::Mb(none.bytes));
    std::printf("%-36s %10s %10s %12s%s\n", "command", "peak MB", "x archive", "x reading none",
                other.empty() ? "" : "   OTHER_PBO's peak MB");
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string in;
    } runs[] = {
        {"list ARCHIVE (hash checked)", {pbo, "list", a}, "/dev/null"},
        {"test ARCHIVE", {pbo, "test", a}, "/dev/null"},
        {"test - < ARCHIVE", {pbo, "test", "-"}, a},
        {"cat ARCHIVE big.bin", {pbo, "cat", a, "big.bin"}, "/dev/null"},
        {"cat - big.bin < ARCHIVE", {pbo, "cat", "-", "big.bin"}, a},
        {"cat ARCHIVE text.txt (compressed)", {pbo, "cat", a, "text.txt"}, "/dev/null"},
        {"unpack --force ARCHIVE", {pbo, "unpack", "-q", "--force", a, out.string()}, "/dev/null"},
    };
    for (const auto& run : runs) {
        // The unpack replaces a folder that holds files, so that it tests the archive first.
        std::ofstream(out / "tree" / "user.txt") << "mine";
        const Peak peak = PeakOf(run.args, run.in, "/dev/null");
        std::printf("%-36s %10.1f %10.3f %12.2f%s", run.what, bench::Mb(peak.bytes),
                    peak.bytes / size, peak.bytes / none.bytes, peak.ok ? "" : "  (failed)");
        if (!other.empty()) {
            std::vector<std::string> args = run.args;
            args[0] = other;
            std::ofstream(out / "tree" / "user.txt") << "mine";
            const Peak then = PeakOf(args, run.in, "/dev/null");
            std::printf("   %10.1f%s", bench::Mb(then.bytes), then.ok ? "" : " (failed)");
        }
        std::printf("\n");
    }
    return 0;
}
