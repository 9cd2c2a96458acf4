// Archives in the form real add-ons have: header texts, then the entries, then a trailing
// hash. Packing a tree with header files, unpacking such an archive and packing it again.
#include <gtest/gtest.h>

#include "pbo/core/entry_table.h"
#include "pbo/core/sha1.h"
#include "pbo/operations.h"
#include "support.h"

using namespace pbo;

namespace {

using Texts = std::vector<std::string>;

// Keys and values alternate in one flat list, in the order the archive holds them: the text of
// $PBOPREFIX$ under the key "prefix" first, then the pairs of $PBOHEADER$ line by line. WriteTree
// writes files that must give exactly this list, so the two change together.
const Texts kTexts = {"prefix", "x\\brannock\\addons\\scripts", "product", "Brannock", "version",
                      "1.4"};

struct HeaderTextsTest : TimeZoneTest {
    // Entries carry file times, so a fixed zone keeps the results from depending on the machine's
    // own.
    void SetUp() override { SetTimeZone("UTC0"); }

    // A source tree with header files; times on even seconds, which unpacking keeps.
    void WriteTree(const std::string& root) {
        // This file holds the bare value, while $PBOHEADER$ holds one key=value pair to a line.
        WriteText(root + "/$PBOPREFIX$", "x\\brannock\\addons\\scripts\n");
        WriteText(root + "/$PBOHEADER$", "product=Brannock\nversion=1.4\n");
        WriteText(root + "/config.cpp", "class CfgPatches {};\r\n");
        WriteText(root + "/Data/crate_co.paa", std::string(3000, 'd'));
        WriteText(root + "/scripts/init.sqf", "#include \"\\x\\brannock\\addons\\main.hpp\"\r\n");
        WriteText(root + "/scripts/AI/medic_loop.sqf", std::string(500, 'm'));
        WriteText(root + "/empty.txt", "");
        // The times are set in a pass of their own once everything is written, since a later write
        // would change them again. They go into the entries, so a repack can match byte for byte
        // only if each file has a known time.
        for (const auto& item : fs::recursive_directory_iterator(root))
            if (item.is_regular_file()) SetModified(item.path().string(), 1'120'737'600);
    }

    bool Pack(const std::string& source, PackKind kind, const PackOptions& options = {}) {
        report = RecordingReport();
        // The archive lands beside the source and takes its folder's name: packing dir/tree gives
        // dir/tree.pbo, outside the tree being packed.
        return PackFolder(report, source, dir.path, kind, options);
    }
    bool Unpack(const std::string& archive, const std::string& destination) {
        report = RecordingReport();
        return UnpackArchive(report, archive, destination);
    }

    Scratch dir;
    Report report;
};

std::vector<std::string> Names(const EntryTable& table) {
    std::vector<std::string> names;
    for (const PboEntry& entry : table.entries)
        names.push_back(entry.fileName);
    return names;
}

// The archive ends with a zero byte and the SHA-1 of every byte before it.
void ExpectTrailingHash(const Bytes& archive) {
    // Without this check a shorter archive would make the unsigned subtraction below wrap round. A
    // failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_GT(archive.size(), kArchiveHashSize);
    // kArchiveHashSize counts the zero byte as well as the digest, so body is the offset of the
    // zero byte and the digest starts at body + 1.
    std::size_t body = archive.size() - kArchiveHashSize;
    EXPECT_EQ(archive[body], 0);
    Sha1Digest digest = Sha1Of(std::span(archive).first(body));
    EXPECT_TRUE(std::equal(digest.begin(), digest.end(), archive.begin() + long(body) + 1));
}

} // namespace

TEST_F(HeaderTextsTest, TreeWithHeaderFilesPacksToTheRealForm) {
    WriteTree(dir / "tree");
    for (PackKind kind : {PackKind::stored, PackKind::compressed}) {
        SCOPED_TRACE(kind == PackKind::stored ? "stored" : "compressed");
        ASSERT_TRUE(Pack(dir / "tree", kind));
        Bytes archive = ReadBytes(dir / "tree.pbo");
        Bytes header = LayOutHeaderExtension(kTexts);
        ASSERT_TRUE(std::equal(header.begin(), header.end(), archive.begin()));
        EntryTable table = ReadEntryTable(archive);
        EXPECT_EQ(table.headerTexts, kTexts);
        // WriteTree writes seven files; without the two header files five remain, and empty.txt
        // counts although it has no data.
        EXPECT_EQ(table.entries.size(), 5u); // the header files are not entries
        for (const std::string& name : Names(table))
            EXPECT_EQ(name.find("$PBO"), std::string::npos) << name;
        ExpectTrailingHash(archive);
    }
}

// Unpacked and packed again, the archive comes back byte for byte: texts, order, data, hash.
TEST_F(HeaderTextsTest, RealFormSurvivesUnpackAndPack) {
    WriteTree(dir / "tree");
    for (PackKind kind : {PackKind::stored, PackKind::compressed}) {
        SCOPED_TRACE(kind == PackKind::stored ? "stored" : "compressed");
        ASSERT_TRUE(Pack(dir / "tree", kind));
        Bytes first = ReadBytes(dir / "tree.pbo");
        // The second round would otherwise find the first round's unpacked tree and its
        // out/tree.pbo.
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
        ASSERT_TRUE(Unpack(dir / "tree.pbo", dir / "out"));
        // The comparison covers the header files too, so the unpacker has to write them back with
        // the same content, down to the final line break.
        EXPECT_EQ(TreeOf(dir / "out/tree"), TreeOf(dir / "tree"));
        // The Pack helper would write to dir itself, so PackFolder is called directly: the
        // repacked archive goes to out/tree.pbo.
        ASSERT_TRUE(PackFolder(report, dir / "out/tree", dir / "out", kind));
        EXPECT_EQ(ReadBytes(dir / "out/tree.pbo"), first);
        EXPECT_TRUE(BoxTexts().empty());
    }
}

TEST_F(HeaderTextsTest, FolderFormsGiveTheirHeaders) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        PackOptions options;
        std::optional<Texts> texts; // nothing: no header, no hash
    };
    // An empty header file and no header file differ: the first gives a header without texts and a
    // hash, the second gives neither. Spaces and the line end around a prefix are dropped, and a
    // prefix option wins over the file.
    const Case cases[] = {
        {"prefix file alone",
         {{"$PBOPREFIX$", "  x\\mod\\addons\\main \r\n"}},
         {},
         Texts{"prefix", "x\\mod\\addons\\main"}},
        {"empty header file", {{"$PBOHEADER$", ""}}, {}, Texts{}},
        {"neither", {}, {}, std::nullopt},
        {"option over the file",
         {{"$PBOPREFIX$", "old\n"}},
         {.prefix = "x\\new", .archive = {}},
         Texts{"prefix", "x\\new"}},
        {"option alone", {}, {.prefix = "x\\new", .archive = {}}, Texts{"prefix", "x\\new"}},
        {"header files in a subfolder are entries", {{"sub/$PBOPREFIX$", "x\n"}}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A header file left from the case before would give its texts to this one.
        fs::remove_all(dir / "src");
        WriteText(dir / "src/a.txt", "abc");
        SetModified(dir / "src/a.txt", 1'120'737'600);
        for (const auto& [name, content] : c.files)
            WriteText(dir / "src/" + name, content);
        ASSERT_TRUE(Pack(dir / "src", PackKind::stored, c.options));
        Bytes archive = ReadBytes(dir / "src.pbo");
        EntryTable table = ReadEntryTable(archive);
        if (!c.texts) {
            EXPECT_FALSE(table.headerExtension);
            // Data that ends exactly at the end of the file leaves no room for a hash. The 3 bytes
            // are "abc"; the subfolder case adds the 2 bytes of "x\n", as its file is an ordinary
            // entry there.
            EXPECT_EQ(archive.size(), table.dataOffset + 3 + (c.files.empty() ? 0 : 2));
            continue;
        }
        Bytes expected = LayOutHeaderExtension(*c.texts);
        Append(expected, StoredArchive({{"a.txt", "abc"}}, 1'120'737'600));
        // The sizes must agree first, because std::equal below reads as many bytes of the archive
        // as expected holds.
        ASSERT_EQ(archive.size(), expected.size() + kArchiveHashSize);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), archive.begin()));
        ExpectTrailingHash(archive);
    }
}

TEST_F(HeaderTextsTest, UnreadableHeaderFileStopsBeforeTheOldArchiveMoves) {
    WriteText(dir / "src/a.txt", "abc");
    // The key has nothing after its "=", which the reader reports by file name and line.
    WriteText(dir / "src/$PBOHEADER$", "product=\n");
    WriteText(dir / "src.pbo", "old");
    EXPECT_FALSE(Pack(dir / "src", PackKind::stored));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Abort(
                              "Cann't read header texts: $PBOHEADER$ line 1 gives an empty text",
                              dir / "src")});
    // The old content still under its own name, with no .bak beside it, shows that the header
    // files are read before the old archive is set aside.
    EXPECT_EQ(ReadText(dir / "src.pbo"), "old");
    EXPECT_FALSE(fs::exists(dir / "src.pbo.bak"));
}

// Texts that header files cannot hold would be lost by a repack: the unpacker refuses the
// archive before it touches the output folder.
TEST_F(HeaderTextsTest, UnkeepableTextsAreRefusedBeforeTheOutputFolderGoes) {
    // A header file gives each pair one line, so the value "two\nlines" could not be read back as
    // one text.
    Bytes archive = LayOutHeaderExtension(Texts{"prefix", "x", "note", "two\nlines"});
    Append(archive, StoredArchive({{"a.txt", "abc"}}));
    WriteBytes(dir / "game.pbo", archive);
    // The archive game.pbo unpacks to out/game, so this file stands in the very folder that a
    // successful unpack would replace.
    WriteText(dir / "out/game/keep.txt", "kept");
    EXPECT_FALSE(Unpack(dir / "game.pbo", dir / "out"));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Abort(
                              "Cann't keep header texts holding line breaks or a key with \"=\"",
                              dir / "game.pbo")});
    EXPECT_EQ(TreeOf(dir / "out/game"), Files({{"keep.txt", "kept"}}));
}
