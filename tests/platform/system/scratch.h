// A scratch folder per test, removed afterwards (links inside are removed, not followed).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

struct Scratch {
    Scratch() {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/system-test-XXXXXX";
        if (::mkdtemp(tmpl.data())) path = tmpl;
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // A path below the folder, spelled with "/".
    std::string operator/(const std::string& relative) const { return path + "/" + relative; }
    // The same path spelled as the program spells it, with "\".
    std::string Win(const std::string& relative) const {
        std::string win = *this / relative;
        for (char& c : win)
            if (c == '/') c = '\\';
        return win;
    }

    std::string path;
};

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
