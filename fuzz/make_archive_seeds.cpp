// Writes the archive seeds of the unpack and table corpora with the library's own packers:
// small folder trees packed stored and compressed, and packed archives whose table was then
// rewritten (names that lead out, a header block) or cut short. Usage:
//   pbo_make_archive_seeds CORPUS_FOLDER
// writes CORPUS_FOLDER/unpack/<name> and CORPUS_FOLDER/table/archive-<name>.

#include "pbo/core/entry_table.h"
#include "pbo/operations.h"
#include "pbo/report.h"
#include "tests/support/scratch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file of the tree with a fixed time, so that packing it twice gives the same stamps.
void PutFile(const fs::path& path, const std::string& text) {
    WriteText(path, text);
    const timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

const std::string kConfig = "class CfgPatches {\n    class Scripts {\n        units[] = {};\n"
                            "        requiredVersion = 1.0;\n    };\n};\n";

struct Seeds {
    fs::path work;   // scratch: the trees and the packed archives
    fs::path corpus; // where the seeds go
    bool ok = true;

    // Packs work/trees/<name> and returns the archive's bytes (empty after a failure).
    Bytes Pack(const std::string& name, pbo::PackKind kind) {
        const fs::path out = work / "packed" / (name + (kind == pbo::PackKind::stored ? "" : "-c"));
        fs::create_directories(out);
        const pbo::Report report = pbo::MakeReport(nullptr, nullptr, nullptr);
        if (!pbo::PackFolder(report, (work / "trees" / name).string(), out.string(), kind)) {
            std::fprintf(stderr, "cannot pack %s\n", name.c_str());
            ok = false;
            return {};
        }
        return ReadBytes(out / (name + ".pbo"));
    }

    // A seed of both corpora, or of the unpack one alone when it says nothing new of a table.
    void Put(const std::string& name, const Bytes& archive, bool forTable = true) {
        if (archive.empty()) return;
        ok = WriteBytes(corpus / "unpack" / name, archive) && ok;
        if (forTable) ok = WriteBytes(corpus / "table" / ("archive-" + name), archive) && ok;
    }
};

// The archive with its table laid out anew from the same entries after `edit`, data unchanged.
template <typename Edit> Bytes Retabled(const Bytes& archive, Edit edit) {
    pbo::EntryTable table = pbo::ReadEntryTable(archive);
    if (table.status != pbo::TableStatus::complete) return {};
    edit(table.entries);
    Bytes out = pbo::LayOutEntryTable(table.entries);
    out.insert(out.end(), archive.begin() + std::ptrdiff_t(table.dataOffset), archive.end());
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    ::setenv("TZ", "UTC", 1);
    const Scratch work("archive-seeds"); // the trees and the packed archives, removed at exit
    if (work.path.empty()) return 1;
    Seeds seeds{work.path, argv[1]};
    const fs::path trees = seeds.work / "trees";

    PutFile(trees / "flat" / "config.cpp", kConfig);
    PutFile(trees / "flat" / "readme.txt", "hello hello hello world\n");
    fs::create_directories(trees / "empty");
    PutFile(trees / "nested" / "a" / "b" / "c.txt", "abcabcabcabc");
    PutFile(trees / "nested" / "a" / "d.txt", "    indented\n        twice\n");
    PutFile(trees / "nested" / "top.txt", std::string(40, 'a') + std::string(30, ' '));
    // Past the 64 KB the unpacker reads first for the table: the rest is read entry by entry.
    std::string large;
    for (int line = 0; large.size() < 65 * 1024; ++line)
        large += "line " + std::to_string(line) + " of a file the unpacker maps\n";
    PutFile(trees / "large" / "large.txt", large);
    PutFile(trees / "large" / "after.txt", "after the mapped part\n");
    // Header texts in the folder form: a prefix and another pair.
    PutFile(trees / "headed" / "$PBOPREFIX$", "x\\mod\\addons\\main\n");
    PutFile(trees / "headed" / "$PBOHEADER$", "product=Mod\nversion=1.0\n");
    PutFile(trees / "headed" / "config.cpp", kConfig);
    PutFile(trees / "headed" / "sub" / "a.sqf", "hint \"a\"; hint \"a\";\n");
    // A 201-byte name: with the tree's own path, as long as the packer can read.
    PutFile(trees / "long" / std::string(100, 'x') / std::string(100, 'y'), "long\n");

    const Bytes flat = seeds.Pack("flat", pbo::PackKind::stored);
    const Bytes flatCompressed = seeds.Pack("flat", pbo::PackKind::compressed);
    const Bytes nested = seeds.Pack("nested", pbo::PackKind::stored);
    const Bytes nestedCompressed = seeds.Pack("nested", pbo::PackKind::compressed);
    seeds.Put("stored", flat);
    seeds.Put("compressed", flatCompressed);
    seeds.Put("empty-folder", seeds.Pack("empty", pbo::PackKind::stored));
    seeds.Put("nested-stored", nested);
    seeds.Put("nested-compressed", nestedCompressed);
    seeds.Put("header-texts", seeds.Pack("headed", pbo::PackKind::stored));
    seeds.Put("header-texts-compressed", seeds.Pack("headed", pbo::PackKind::compressed));
    const Bytes longName = seeds.Pack("long", pbo::PackKind::stored);
    seeds.Put("long-name", longName);
    seeds.Put("large-stored", seeds.Pack("large", pbo::PackKind::stored), false);
    // The same name grown to 301 bytes in place: the reader keeps 255 and skips the rest.
    if (longName.size() > 201) {
        Bytes longer = longName;
        longer.insert(longer.begin() + 201, 100, 'y');
        seeds.Put("name-over-255", longer);
    }

    // Names that lead out of the output folder, each before one that does not.
    seeds.Put("leading-out", Retabled(nested, [](std::vector<pbo::PboEntry>& entries) {
                  const char* names[] = {"..\\..\\escape.txt", "\\rooted.txt", "c:drive.txt",
                                         "a\\..\\..\\up.txt", "../slash.txt"};
                  std::vector<pbo::PboEntry> out;
                  for (const char* name : names) {
                      pbo::PboEntry entry = entries.front();
                      entry.fileName = name;
                      entry.dataSize = 0;
                      out.push_back(entry);
                  }
                  out.insert(out.end(), entries.begin(), entries.end());
                  entries = out;
              }));
    // The same names, compressed: each skipped entry's block must still be read past.
    seeds.Put("leading-out-compressed",
              Retabled(nestedCompressed, [](std::vector<pbo::PboEntry>& entries) {
                  entries.front().fileName = "..\\" + entries.front().fileName;
              }));

    // A table that ends inside its second record, and one inside the first name.
    if (nested.size() > 40) {
        seeds.Put("table-cut-short", Bytes(nested.begin(), nested.begin() + 40));
        seeds.Put("name-cut-short", Bytes(nested.begin(), nested.begin() + 3));
    }
    // A 46-byte header block ("Resistance" at offset 34) before the table.
    Bytes headed(46, 0);
    const std::string mark = "Resistance";
    std::copy(mark.begin(), mark.end(), headed.begin() + 34);
    headed.insert(headed.end(), flat.begin(), flat.end());
    seeds.Put("header-block", headed);
    // A compressed archive whose last checksum byte is wrong.
    if (!flatCompressed.empty()) {
        Bytes damaged = flatCompressed;
        damaged.back() ^= 0x55;
        seeds.Put("checksum-mismatch", damaged);
    }

    // Sizes that lie: a stored entry claiming a negative size, the last one more than is left.
    seeds.Put("stored-sizes-lie", Retabled(nested, [](std::vector<pbo::PboEntry>& entries) {
                  entries.front().dataSize = -5;
                  entries.back().dataSize += 1000;
              }));
    // A compressed entry one byte shorter than its stream: its last reference runs past it.
    seeds.Put("reference-past-size",
              Retabled(nestedCompressed, [](std::vector<pbo::PboEntry>& entries) {
                  entries.front().originalSize -= 1;
              }));
    // Compressed entries that each claim 2 GB and stop at their first item (a reference of
    // distance 0), before 8 KB of archive: each must cost what it produces.
    std::vector<pbo::PboEntry> claims(60);
    for (size_t i = 0; i < claims.size(); ++i) {
        claims[i].fileName = "s" + std::to_string(i);
        claims[i].packingMethod = pbo::kCompressedMethod;
        claims[i].originalSize = 0x7FFFFFFF;
        claims[i].dataSize = 3;
    }
    Bytes stops = pbo::LayOutEntryTable(claims);
    stops.resize(stops.size() + 3 * claims.size(), 0);
    stops.resize(stops.size() + 8 * 1024, 0xFF);
    seeds.Put("stop-at-once", stops);
    return seeds.ok ? 0 : 1;
}
