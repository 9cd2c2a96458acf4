/*
 * Moves an archive's bytes between the standard streams and files on disk. A caller first has
 * ScratchFile::Make set up a private folder, then passes Path to SpoolStandardInput, and keeps the
 * object alive while the file is in use, since its destructor deletes the folder. Both directions
 * open the file, switch the standard stream to plain bytes and leave the loop, the final flush and
 * the read and write errors to Copy.
 */
#include "streams.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "interrupts.h"
#include "system.h"
#include "text.h"

namespace cli {
namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Copies in to out in pieces; false after saying which side failed.
bool Copy(std::FILE* in, const std::string& from, std::FILE* out, const std::string& to) {
    std::vector<char> piece(std::size_t(1) << 20);
    while (true) {
        std::size_t got = std::fread(piece.data(), 1, piece.size(), in);
        if (got == 0 && std::ferror(in)) {
            Say("cannot read " + from + ": " + std::strerror(errno));
            return false;
        }
        if (got > 0 && std::fwrite(piece.data(), 1, got, out) != got) {
            Say("cannot write " + to + ": " + std::strerror(errno));
            return false;
        }
        // An input of exactly 1 MiB fills the first piece without ending the loop; the next read
        // gives 0 bytes with the end flag set, and that ends it.
        if (got < piece.size() && std::feof(in)) break;
    }
    // The last bytes may still sit in the stream's buffer, so a full disk can show only here. The
    // fclose run by File has its result dropped and would not report it.
    if (std::fflush(out) != 0) {
        Say("cannot write " + to + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace

ScratchFile::~ScratchFile() {
    // folder_ stays empty until Make succeeds, so an unused or failed object removes nothing.
    if (folder_.empty()) return;
    // Removed before an interrupt stops looking for it, so that none comes in between.
    std::error_code error;
    // The error_code form keeps a failed removal from throwing out of a destructor.
    std::filesystem::remove_all(folder_, error);
    RemovedByInterrupt(nullptr, nullptr);
}

bool ScratchFile::Make(const std::string& name) {
    std::error_code error;
    std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error) {
        Say("cannot find the temporary folder: " + error.message());
        return false;
    }
    std::random_device seed;
    // Two draws fill the 64-bit seed. The low 48 bits of each number give the 12 hex digits of a
    // folder's name.
    std::mt19937_64 random(uint64_t(seed()) << 32 | seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char stem[32];
        std::snprintf(stem, sizeof stem, "pbo-%012llx",
                      static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
        std::string folder = (temporary / stem).string();
        std::string path = (std::filesystem::path(folder) / name).string();
        // Named for an interrupt before it exists, so that none finds it unnamed.
        RemovedByInterrupt(path.c_str(), folder.c_str());
        if (sys::MakePrivateFolder(folder) != 0) {
            // Kept at once, because the calls that follow may change errno before it is tested and
            // shown.
            int error = errno;
            RemovedByInterrupt(nullptr, nullptr);
            // A taken name only costs one of the 100 attempts; another failure would meet the next
            // name too, so it ends the search.
            if (error == EEXIST) continue;
            Say("cannot create folder " + folder + ": " + std::strerror(error));
            return false;
        }
        // Recorded only once this call has made the folder, so the destructor never deletes one
        // that already stood there.
        folder_ = folder;
        path_ = path;
        return true;
    }
    Say("cannot create a folder of its own in " + temporary.string());
    return false;
}

bool SpoolStandardInput(const std::string& path) {
    if (sys::StandardInputIsTerminal()) {
        Say("standard input is a terminal, not an archive");
        return false;
    }
    sys::UseBinaryInput();
    File out(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!out) {
        Say("cannot create file " + path + ": " + std::strerror(errno));
        return false;
    }
    return Copy(stdin, "standard input", out.get(), path);
}

bool CopyToStandardOutput(const std::string& path) {
    File in(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!in) {
        Say("cannot open " + path + ": " + std::strerror(errno));
        return false;
    }
    // Switched only after the file has opened, so a failed open leaves standard output as it was.
    sys::UseBinaryOutput();
    return Copy(in.get(), path, stdout, "to standard output");
}

} // namespace cli
