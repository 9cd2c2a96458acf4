// A scratch folder per test under $TMPDIR, removed afterwards (links inside are removed, not
// followed), and whole-file reads and writes for the tests.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The path spelled with "\" between folders, as Win32 programs spell it.
inline std::string WindowsPath(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

struct Scratch {
    // Makes $TMPDIR/<prefix>-XXXXXX, or <base>/<prefix>-XXXXXX when base is given; path
    // stays empty if that fails.
    explicit Scratch(const std::string& prefix = "test", const char* base = nullptr) {
        if (!base) base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~Scratch() {
        if (path.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // A path below the folder, spelled with "/".
    std::string operator/(const std::string& relative) const { return path + "/" + relative; }
    // The same path spelled with "\" between folders, as Win32 programs spell it.
    std::string Win(const std::string& relative) const { return WindowsPath(*this / relative); }

    std::string path;
};

using Bytes = std::vector<uint8_t>;

// Writes the file whole, making its folders first; false when that fails.
inline bool WriteBytes(const std::string& path, const Bytes& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out.flush());
}

inline bool WriteText(const std::string& path, const std::string& text) {
    return WriteBytes(path, Bytes(text.begin(), text.end()));
}

// The file's content; empty if it cannot be read.
inline Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string ReadText(const std::string& path) {
    Bytes bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}
