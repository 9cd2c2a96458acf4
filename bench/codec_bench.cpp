// The codec against its references, measured in the same run: compressing a tree of real
// text file by file (as the compressing packer does) against gzip -6 on the same bytes and
// against the plain window scan, on one thread and with the files shared out among 2 and
// all cores as the packer's workers share them; decoding against gzip -d. Prints sizes,
// times and ratios.
//
// Usage: pbo_codec_bench [--whole-tree] [FOLDER]   (default /usr/include/c++)
// --whole-tree runs the plain scan over every file instead of a sample of about 1 MB: the
// same data as the compression figure, at about 5 s per plain round.

#include "bench_support.h"

#include "pbo/core/decoder.h"
#include "pbo/core/encoder.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <thread>

namespace fs = std::filesystem;

namespace {

struct File {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> block;
};

std::vector<File> LoadTree(const fs::path& root) {
    std::vector<fs::path> paths;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::end(it);
         it.increment(error))
        if (it->is_regular_file(error) && it->file_size(error) > 0) paths.push_back(it->path());
    std::sort(paths.begin(), paths.end());
    std::vector<File> files;
    for (const fs::path& path : paths)
        files.push_back({bench::ReadFile(path), {}});
    return files;
}

size_t CompressAll(std::vector<File>& files, pbo::MatchSearch search) {
    size_t total = 0;
    for (File& file : files) {
        file.block.clear();
        pbo::CompressEntry(file.bytes, file.block, 0, {}, search);
        total += file.block.size();
    }
    return total;
}

// The same on `threads` threads, each taking the next file not yet taken, the largest first
// so that no thread is left with a large file at the end while the others wait.
size_t CompressAllOn(std::vector<File>& files, int threads) {
    if (threads <= 1) return CompressAll(files, pbo::MatchSearch::Fast);
    std::vector<size_t> order(files.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return files[a].bytes.size() > files[b].bytes.size();
    });
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (size_t n; (n = next.fetch_add(1)) < order.size();) {
                File& file = files[order[n]];
                file.block.clear();
                pbo::CompressEntry(file.bytes, file.block);
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    size_t total = 0;
    for (const File& file : files)
        total += file.block.size();
    return total;
}

bool DecodeAll(const std::vector<File>& files) {
    bool ok = true;
    for (const File& file : files) {
        std::vector<uint8_t> output; // a fresh buffer per entry, as the unpacker has
        const pbo::DecodeResult result =
            pbo::DecodeBlock(file.block, static_cast<uint32_t>(file.bytes.size()), output);
        ok = ok && result.intact();
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    bool wholeTree = false;
    fs::path root = "/usr/include/c++";
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--whole-tree")
            wholeTree = true;
        else
            root = argv[i];
    }
    std::vector<File> files = LoadTree(root);
    size_t bytes = 0;
    for (const File& file : files)
        bytes += file.bytes.size();
    if (bytes == 0) {
        std::fprintf(stderr, "no files under %s\n", root.c_str());
        return 1;
    }
    bench::ScratchFolder scratch;
    if (scratch.path.empty()) {
        std::fprintf(stderr, "cannot make a scratch folder\n");
        return 1;
    }
    std::printf("tree: %s, %zu files, %.2f MB of text\n\n", root.c_str(), files.size(),
                bench::Mb(static_cast<double>(bytes)));

    // Compression: fast search over the whole tree, gzip -6 over the same bytes.
    size_t packed = 0;
    const double fast =
        bench::BestOf(3, [&] { packed = CompressAll(files, pbo::MatchSearch::Fast); });
    std::vector<uint8_t> all;
    for (const File& file : files)
        all.insert(all.end(), file.bytes.begin(), file.bytes.end());
    const fs::path text = scratch.path / "tree.txt", gz = scratch.path / "tree.txt.gz";
    bench::WriteFile(text, all);
    bool gzipOk = true;
    const double gzip = bench::BestOf(3, [&] {
        gzipOk = bench::Run({"gzip", "-6", "-c", text}, gz) && gzipOk;
    });
    const size_t gzSize = gzipOk ? fs::file_size(gz) : 0;

    // The plain scan on a sample of whole files (every k-th, about 1 MB, or all of them), and
    // the fast search on the same sample, for a per-byte ratio on identical data.
    std::vector<File> sample;
    size_t sampleBytes = 0;
    const size_t step = wholeTree ? 1 : 7, cap = wholeTree ? SIZE_MAX : size_t{1} << 20;
    for (size_t i = 0; i < files.size() && sampleBytes < cap; i += step) {
        sample.push_back({files[i].bytes, {}});
        sampleBytes += files[i].bytes.size();
    }
    // Rounds alternate the two, so both see the same state of a shared machine: each round
    // times the plain scan once and the fast search at its best of several runs. The ratio
    // is of the best times; the spread of the rounds' own ratios is printed beside it.
    const int kRounds = wholeTree ? 3 : 5;
    size_t plainPacked = 0, fastPacked = 0;
    double plainSample = 1e30, fastSample = 1e30;
    std::vector<double> roundRatios; // each round's plain time over its fast time
    std::vector<std::vector<uint8_t>> plainBlocks;
    bool same = true;
    for (int round = 0; round < kRounds; ++round) {
        const double plain =
            bench::BestOf(1, [&] { plainPacked = CompressAll(sample, pbo::MatchSearch::Plain); });
        if (round == 0)
            for (const File& file : sample)
                plainBlocks.push_back(file.block);
        const double fastRound =
            bench::BestOf(10, [&] { fastPacked = CompressAll(sample, pbo::MatchSearch::Fast); });
        for (size_t i = 0; i < sample.size(); ++i)
            same = same && sample[i].block == plainBlocks[i];
        plainSample = std::min(plainSample, plain);
        fastSample = std::min(fastSample, fastRound);
        roundRatios.push_back(plain / fastRound);
    }

    // The fast search with the sample's files shared out among 2 and all cores, against the
    // same plain scan (one thread, as the reference is defined).
    const int cores = std::max(1u, std::thread::hardware_concurrency());
    struct Spread {
        int threads;
        double time;
        bool same;
    };
    std::vector<Spread> spreads;
    for (int threads : {2, cores}) {
        if (threads < 2 || (!spreads.empty() && spreads.back().threads == threads)) continue;
        // As many runs as the one-thread search gets over its rounds.
        const double time = bench::BestOf(10 * kRounds, [&] { CompressAllOn(sample, threads); });
        bool sameBlocks = true;
        for (size_t i = 0; i < sample.size(); ++i)
            sameBlocks = sameBlocks && sample[i].block == plainBlocks[i];
        same = same && sameBlocks;
        spreads.push_back({threads, time, sameBlocks});
    }

    // Decoding: every block into a fresh buffer; gzip -d over the gzip file.
    bool decodedOk = true;
    const double decode = bench::BestOf(5, [&] { decodedOk = DecodeAll(files) && decodedOk; });
    const double gunzip = bench::BestOf(5, [&] {
        gzipOk = bench::Run({"gzip", "-d", "-c", gz}) && gzipOk;
    });

    // Hostile blocks: each claims 2 GB and stops at its first item (a reference of distance
    // 0) with 4 MB of archive after it, decoded into one reused buffer as the unpacker does.
    // Their cost must follow what they produce, not what they claim.
    constexpr int kHostileBlocks = 2000;
    std::vector<uint8_t> hostile(3 + (4u << 20), 0xFF);
    hostile[0] = hostile[1] = hostile[2] = 0;
    std::vector<uint8_t> hostileOut;
    const double stopAtOnce = bench::BestOf(3, [&] {
        for (int i = 0; i < kHostileBlocks; ++i)
            pbo::DecodeBlock(hostile, 0x7FFFFFFF, hostileOut);
    });

    const double mb = bench::Mb(static_cast<double>(bytes));
    std::printf("%-34s %10s %10s %9s %12s\n", "operation", "size MB", "time s", "MB/s", "ratio");
    std::printf("%-34s %10.2f %10.3f %9.1f %12s\n", "compress, fast search",
                bench::Mb(double(packed)), fast, mb / fast, "");
    std::printf("%-34s %10.2f %10.3f %9.1f %11.2fx\n", "gzip -6 (reference)",
                bench::Mb(double(gzSize)), gzip, mb / gzip, gzip / fast);
    std::printf("%-34s %10.2f %10.3f %9.1f %12s\n", "plain scan, sample",
                bench::Mb(double(plainPacked)), plainSample,
                bench::Mb(double(sampleBytes)) / plainSample, "");
    std::printf("%-34s %10.2f %10.3f %9.1f %11.1fx\n", "fast search, same sample",
                bench::Mb(double(fastPacked)), fastSample,
                bench::Mb(double(sampleBytes)) / fastSample, plainSample / fastSample);
    for (const Spread& spread : spreads) {
        const std::string name =
            "fast search, sample, " + std::to_string(spread.threads) + " threads";
        std::printf("%-34s %10.2f %10.3f %9.1f %11.1fx\n", name.c_str(),
                    bench::Mb(double(fastPacked)), spread.time,
                    bench::Mb(double(sampleBytes)) / spread.time, plainSample / spread.time);
    }
    std::printf("%-34s %10.2f %10.3f %9.1f %12s\n", "decode", mb, decode, mb / decode, "");
    std::printf("%-34s %10.2f %10.3f %9.1f %11.2fx\n", "gzip -d (reference)", mb, gunzip,
                mb / gunzip, gunzip / decode);
    std::printf("%-34s %10s %10.3f %9s %12s\n", "decode, 2000 blocks that stop", "", stopAtOnce, "",
                "");
    std::printf("\nratio: reference time / our time (above 1: we are faster)\n");
    std::printf("sample: %zu files, %.2f MB; identical blocks: %s\n", sample.size(),
                bench::Mb(double(sampleBytes)), same ? "yes" : "NO");
    // The median of the rounds' own ratios: each compares runs made next to each other, so
    // it moves less with the machine's state than the ratio of the best times.
    std::sort(roundRatios.begin(), roundRatios.end());
    std::printf(
        "fast search vs plain scan over %d alternating rounds: %.1fx to %.1fx, median %.1fx\n",
        kRounds, roundRatios.front(), roundRatios.back(), roundRatios[roundRatios.size() / 2]);
    if (!decodedOk || !gzipOk || !same) {
        std::fprintf(stderr, "a decode, a gzip run or the sample comparison failed\n");
        return 1;
    }
    return 0;
}
