// Arbitrary bytes as an archive, unpacked by the library's unpack export with no host windows.
// Whatever the archive holds, the unpack must stay inside its output folder. Each process
// works in a scratch root of its own:
//   box/archive.pbo            the input
//   box/sentinel/keep.txt      must never change
//   box/dest/beside.txt        beside the output folder: must never change
//   box/dest/archive/          the old output folder, remade before every run, holding
//                              read-only files and links to the sentinel folder and file
// After the run everything in the root but the output folder must be as before, the output
// folder must be a real folder holding no link (the old ones are removed, never followed)
// and files in proportion to the archive, and the archive must be unchanged. A breach aborts
// with a message naming it.

#include "fuzz_target.h"

#include "pbo/core/entry_table.h"
#include "pbo/core/header_files.h"
#include "pbo/velkor.h"
#include "tests/support/scratch.h"
#include "tests/support/tree_snapshot.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

// The library's unpack export, linked in: its type and its name are the header's.
extern "C" std::remove_pointer_t<PboWorkExport> DecompressExport __asm__(VELKOR_DECOMPRESS);

namespace fs = std::filesystem;

namespace {

// Inputs past this size add running time, not new paths through the unpacker. It lies above
// the 64 KB the unpacker reads first for the table, so that entries are read past it too.
constexpr size_t kMaxInput = 256 * 1024;
// Every entry costs file operations; what entries do to each other shows with a few.
constexpr size_t kMaxEntries = 64;

// The standard error the process started with, taken before libFuzzer runs: its
// -close_fd_mask=2 silences the library's error lines, and a breach must still be told.
const int reportFd = ::dup(STDERR_FILENO);

[[noreturn]] void Breach(const std::string& what) {
    const std::string line = "unpack breach: " + what + "\n";
    [[maybe_unused]] ssize_t written =
        ::write(reportFd >= 0 ? reportFd : STDERR_FILENO, line.data(), line.size());
    std::abort();
}

void WriteFile(const fs::path& path, const std::string& text) {
    if (!WriteText(path, text)) Breach("cannot write " + path.string());
}

struct Box {
    Scratch folder{"unpack-fuzz"}; // removed with everything in it at exit
    fs::path root, box, archive, sentinel, destination, output;
    TreeSnapshot before;

    Box() {
        if (folder.path.empty()) Breach("cannot make a scratch folder");
        root = folder.path;
        box = root / "box";
        archive = box / "archive.pbo";
        sentinel = box / "sentinel";
        destination = box / "dest";
        output = destination / "archive";
        fs::create_directories(sentinel);
        fs::create_directories(destination);
        WriteFile(sentinel / "keep.txt", "sentinel\n");
        WriteFile(destination / "beside.txt", "beside\n");
        WriteFile(archive, "");
        before = SnapshotOf(root, {archive, output});
        if (!before.error.empty()) Breach(before.error);
    }

    // The old output folder an earlier unpack left, with links an unpack must not follow.
    void MakeOldOutput() const {
        std::error_code error;
        fs::remove_all(output, error);
        fs::create_directories(output / "nested" / "deep", error);
        if (error) Breach("cannot make " + output.string() + ": " + error.message());
        WriteFile(output / "old.txt", "old\n");
        WriteFile(output / "nested" / "deep" / "old.txt", "old\n");
        fs::permissions(output / "old.txt", fs::perms::owner_read, error);
        fs::create_directory_symlink(sentinel, output / "up", error);
        fs::create_symlink(sentinel / "keep.txt", output / "keep.txt", error);
        fs::create_directory_symlink("../../../sentinel", output / "nested" / "up", error);
        fs::create_symlink(sentinel / "keep.txt", output / "nested" / "deep" / "keep.txt", error);
        if (error) Breach("cannot make links: " + error.message());
    }

    // outputKept: the unpack refuses the archive before it touches the old output folder.
    void Check(const std::string& input, bool outputKept) const {
        const TreeSnapshot after = SnapshotOf(root, {archive, output});
        if (!after.error.empty()) Breach(after.error);
        for (const auto& [path, record] : before.entries) {
            auto found = after.entries.find(path);
            if (found == after.entries.end()) Breach(path + " was removed");
            if (found->second != record) Breach(path + " was changed");
        }
        for (const auto& [path, record] : after.entries)
            if (!before.entries.contains(path)) Breach(path + " was created");
        if (ReadText(archive) != input) Breach("the archive changed");
        std::error_code error;
        fs::file_status status = fs::symlink_status(output, error);
        if (!fs::exists(status)) return; // the unpack stopped before making the output folder
        if (outputKept) {
            if (!fs::exists(output / "old.txt") || !fs::is_symlink(output / "keep.txt"))
                Breach("a refused archive changed the old output folder");
            return;
        }
        if (!fs::is_directory(status)) Breach(output.string() + " is no longer a real folder");
        uintmax_t written = 0;
        for (fs::recursive_directory_iterator it(output, error), end; !error && it != end;
             it.increment(error)) {
            if (it->is_symlink()) Breach("a link is left in the output: " + it->path().string());
            if (it->is_regular_file()) written += it->file_size();
        }
        if (error) Breach("cannot list " + output.string() + ": " + error.message());
        // Stored data comes from the archive once; a compressed block yields at most 144
        // bytes for every 17 it takes, plus one group per entry of at least 22 table bytes.
        if (written > 16 * input.size() + 4096)
            Breach(std::to_string(written) + " bytes written from an archive of " +
                   std::to_string(input.size()));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) return 0;
    const pbo::EntryTable table = pbo::ReadEntryTable({data, size});
    if (table.entries.size() > kMaxEntries) return 0;
    // Header texts the folder form cannot hold make the unpack stop before the old output
    // folder goes, so that a repack cannot lose them.
    const bool refused = table.headerExtension && !pbo::FormatHeaderFiles(table.headerTexts);
    static const Box scratch;
    const std::string input(reinterpret_cast<const char*>(data), size);
    scratch.MakeOldOutput();
    WriteFile(scratch.archive, input);
    DecompressExport(nullptr, WindowsPath(scratch.archive).c_str(),
                     WindowsPath(scratch.destination).c_str(), nullptr, nullptr);
    scratch.Check(input, refused);
    return 0;
}
