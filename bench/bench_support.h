#pragma once
// Timing, child processes and files for the benchmarks.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

// Best wall time in seconds of `runs` calls: the least disturbed run.
inline double BestOf(int runs, const std::function<void()>& work) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// Starts a program (found on PATH) with its standard output sent to `out` and, when `in` is
// given, its standard input read from it; the child's id, or -1 when it did not start.
inline pid_t Spawn(const std::vector<std::string>& args, const std::string& out,
                   const std::string& in = "") {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!in.empty()) posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Runs a program (found on PATH) with its standard output sent to `out`; true on exit 0.
inline bool Run(const std::vector<std::string>& args, const std::string& out = "/dev/null") {
    const pid_t pid = Spawn(args, out);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A scratch folder removed when the object goes.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brannock-bench-XXXXXX");
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

inline double Mb(double bytes) {
    return bytes / 1e6;
}

// A deterministic generator, so every run measures the same data.
struct Lcg {
    uint64_t state;
    uint32_t Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
};

// Source-like text: lines of words and numbers, compressible as real text is.
inline void WriteText(const std::filesystem::path& path, size_t size, Lcg& lcg) {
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

} // namespace bench
