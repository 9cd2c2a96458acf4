#include <gtest/gtest.h>

#include <linux/magic.h>
#include <sys/vfs.h>

#include <algorithm>

#include "pbo/core/entry_table.h"
#include "pbo/folder_scan.h"
#include "pbo/operations.h"
#include "pbo/texts.h"
#include "support.h"
#include "support/codec_threads.h"

using namespace pbo;

namespace {

struct PackTest : TimeZoneTest {
    void SetUp() override {
        SetTimeZone("UTC0");
        fs::create_directories(dir / "src");
        fs::create_directories(dir / "dest");
    }

    bool Pack(PackKind kind, const std::string& source = "src", const std::string& dest = "dest") {
        report = RecordingReport();
        return PackFolder(report, dir / source, dest.empty() ? "" : dir / dest, kind);
    }
    Bytes Archive() const { return ReadBytes(dir / "dest/src.pbo"); }

    Scratch dir;
    Report report;
};

std::vector<std::string> Names(const Bytes& archive) {
    std::vector<std::string> names;
    for (const PboEntry& entry : ReadEntryTable(archive).entries)
        names.push_back(entry.fileName);
    return names;
}

const PackKind kBothKinds[] = {PackKind::stored, PackKind::compressed};

} // namespace

TEST_F(PackTest, MissingFoldersAreOneBoxAndNoProgress) {
    struct Case {
        std::string source, dest, named;
    };
    for (const Case& c : {Case{"none", "dest", "none"}, Case{"src", "nowhere", "nowhere"}}) {
        for (PackKind kind : kBothKinds) {
            EXPECT_FALSE(Pack(kind, c.source, c.dest));
            EXPECT_EQ(BoxTexts(),
                      std::vector<std::string>{"Directory does not exists: \r\n" + dir / c.named +
                                               "\r\nProcess abortred."});
            EXPECT_TRUE(TheRecorder().sent.empty());
        }
    }
}

TEST_F(PackTest, EmptyFolderIsTheEndRecordAlone) {
    fs::create_directories(dir / "src/empty/deeper");
    for (PackKind kind : kBothKinds) {
        EXPECT_TRUE(Pack(kind));
        EXPECT_EQ(Archive(), Bytes(21, 0));
        EXPECT_EQ(Trace(),
                  (std::vector<std::string>{"range 0 1000", "pos 0", "text read entries"}));
    }
}

TEST_F(PackTest, OneFileGivesTheWorkedArchives) {
    WriteText(dir / "src/a.txt", "abc");
    SetModified(dir / "src/a.txt", 1'120'737'600, 999'000'000); // the fraction is dropped

    Bytes stored;
    PutRecord(stored, "a.txt", 0, 0, 1'120'737'600, 3);
    PutEnd(stored);
    Append(stored, Text("abc"));
    EXPECT_TRUE(Pack(PackKind::stored));
    EXPECT_EQ(Archive(), stored);
    EXPECT_EQ(Archive().size(), 50u);

    Bytes compressed;
    PutRecord(compressed, "a.txt", kCompressedMethod, 3, 1'120'737'600, 8);
    PutEnd(compressed);
    Append(compressed, {0x07, 0x61, 0x62, 0x63, 0x26, 0x01, 0x00, 0x00});
    EXPECT_TRUE(Pack(PackKind::compressed));
    EXPECT_EQ(Archive(), compressed);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"range 0 1000", "pos 0", "text read entries",
                                                 "pos 1000", "text 100 %"}));
}

TEST_F(PackTest, WalkIsDepthFirstInListingOrderWithProgressPerFile) {
    WriteText(dir / "src/sub/b.txt", "hello");
    WriteText(dir / "src/empty.txt", "");
    WriteText(dir / "src/a.txt", "abc");
    WriteText(dir / "src/.hidden/c.txt", "");
    fs::permissions(dir / "src/sub", fs::perms::owner_read | fs::perms::owner_exec);
    for (PackKind kind : kBothKinds) {
        EXPECT_TRUE(Pack(kind));
        EXPECT_EQ(Names(Archive()),
                  (std::vector<std::string>{".hidden\\c.txt", "a.txt", "empty.txt", "sub\\b.txt"}));
        EXPECT_EQ(Trace(),
                  (std::vector<std::string>{"range 0 1000", "pos 0", "text read entries", "pos 375",
                                            "text 37 %", "pos 1000", "text 100 %"}));
        for (const PboEntry& entry : ReadEntryTable(Archive()).entries) {
            if (entry.fileName == "empty.txt") {
                EXPECT_EQ(entry.dataSize, 0);
            }
        }
    }
    fs::permissions(dir / "src/sub", fs::perms::owner_all);
}

namespace {

bool IsTmpfs(const std::string& path) {
    struct statfs info {};
    return ::statfs(path.c_str(), &info) == 0 && info.f_type == TMPFS_MAGIC;
}

} // namespace

// ext4 keeps a folder's entries in hash order, tmpfs in the order they were made: the listing
// sorts them, so one tree packs to the same bytes on both, its entries in the platform's order.
TEST_F(PackTest, SameTreePacksAlikeOnEveryFileSystem) {
    Scratch memory("pack-tmpfs", "/dev/shm");
    if (memory.path.empty() || !IsTmpfs(memory.path)) GTEST_SKIP() << "/dev/shm is not a tmpfs";
    if (IsTmpfs(dir.path)) GTEST_SKIP() << dir.path << " is a tmpfs too: nothing to compare";
    const std::vector<std::string> sorted = {"#notes",
                                             "A",
                                             "a",
                                             "a~",
                                             "b",
                                             "B.txt",
                                             "b.TXT",
                                             "data\\Crate_co.paa",
                                             "data\\crate_nohq.paa",
                                             "Scripts\\Init.sqf",
                                             "Scripts\\x\\z.sqf",
                                             "Z",
                                             "[1]",
                                             "_x",
                                             "\xC3\xA4"};
    for (const Scratch* scratch : {&dir, &memory}) {
        // Made in reverse, so that an order of creation is not the sorted one by chance.
        for (auto name = sorted.rbegin(); name != sorted.rend(); ++name) {
            std::string path = *scratch / ("src/" + *name);
            std::replace(path.begin(), path.end(), '\\', '/');
            WriteText(path, "content of " + *name);
            SetModified(path, 1'120'737'600);
        }
    }
    for (PackKind kind : kBothKinds) {
        report = RecordingReport();
        ASSERT_TRUE(PackFolder(report, dir / "src", dir.path, kind));
        report = RecordingReport();
        ASSERT_TRUE(PackFolder(report, memory / "src", memory.path, kind));
        const Bytes onDisk = ReadBytes(dir / "src.pbo");
        EXPECT_EQ(Names(onDisk), sorted);
        EXPECT_TRUE(ReadBytes(memory / "src.pbo") == onDisk);
    }
}

TEST_F(PackTest, CompressedDataSizeFieldsArePatchedInPlace) {
    WriteText(dir / "src/a.txt", "abc");
    WriteText(dir / "src/b.txt", std::string(20, ' '));
    WriteText(dir / "src/c.txt", "");
    EXPECT_TRUE(Pack(PackKind::compressed));
    Bytes archive = Archive();
    EntryTable table = ReadEntryTable(archive);
    ASSERT_EQ(table.entries.size(), 3u);
    std::size_t offset = table.dataOffset;
    for (const PboEntry& entry : table.entries) {
        EXPECT_EQ(entry.packingMethod, kCompressedMethod);
        if (entry.fileName == "c.txt") {
            EXPECT_EQ(entry.originalSize, 0);
            EXPECT_EQ(entry.dataSize, 0);
        } else if (entry.fileName == "a.txt") {
            EXPECT_EQ(entry.dataSize, 8);
        } else {
            EXPECT_EQ(entry.dataSize, 9);
            EXPECT_EQ(Bytes(archive.begin() + std::ptrdiff_t(offset),
                            archive.begin() + std::ptrdiff_t(offset) + 9),
                      (Bytes{0x06, 0x01, 0x0F, 0x20, 0x20, 0x80, 0x02, 0x00, 0x00}));
        }
        offset += std::size_t(entry.dataSize);
    }
    EXPECT_EQ(offset, archive.size());
}

TEST_F(PackTest, BackupKeepsThePreviousArchive) {
    WriteText(dir / "src/f.txt", "1");
    EXPECT_TRUE(Pack(PackKind::stored));
    Bytes first = Archive();
    WriteText(dir / "src/f.txt", "22");
    EXPECT_TRUE(Pack(PackKind::compressed));
    Bytes second = Archive();
    EXPECT_EQ(ReadBytes(dir / "dest/src.pbo.bak"), first);
    WriteText(dir / "src/f.txt", "333");
    EXPECT_TRUE(Pack(PackKind::stored));
    EXPECT_EQ(ReadBytes(dir / "dest/src.pbo.bak"), second);
}

// An archive path of the host's own takes the folder's archive's place: the same bytes, the
// same backup rule, and the walk leaves it out when it lies in the folder (its backup, an
// ordinary file there, is packed like any other).
TEST_F(PackTest, ArchivePathOfItsOwnKeepsTheBackupRule) {
    WriteText(dir / "src/f.txt", "1");
    EXPECT_TRUE(Pack(PackKind::stored));
    const Bytes expected = Archive();
    struct Case {
        std::string path;
        std::vector<std::string> secondNames;
    };
    for (const Case& c : {Case{dir / "dest/other.pbo", {"f.txt"}},
                          Case{dir / "src/inside.pbo", {"f.txt", "inside.pbo.bak"}}}) {
        SCOPED_TRACE(c.path);
        const PackOptions options{.prefix = {}, .archive = c.path};
        report = RecordingReport();
        EXPECT_TRUE(PackFolder(report, dir / "src", "", PackKind::stored, options));
        EXPECT_EQ(ReadBytes(c.path), expected);
        EXPECT_TRUE(PackFolder(report, dir / "src", "", PackKind::stored, options));
        EXPECT_EQ(ReadBytes(c.path + ".bak"), expected);
        EXPECT_EQ(Names(ReadBytes(c.path)), c.secondNames);
        fs::remove(c.path);
        fs::remove(c.path + ".bak");
    }
}

// Every spelling of the source folder gives the names the walk defines, relative to the
// folder, and an archive named after the folder's own name beside it (or in dest).
TEST_F(PackTest, ArchiveAndEntryNamesFromEverySpelling) {
    WriteText(dir / "src/f.txt", "1");
    WriteText(dir / "src/sub/g.txt", "22");
    struct Case {
        std::string cwd; // run from this folder below dir, when not empty
        std::string source, dest, archive;
    };
    const Case cases[] = {
        {"", dir / "src", dir / "dest", dir / "dest/src.pbo"},
        {"", dir / "src/", dir / "dest/", dir / "dest/src.pbo"},
        {"", dir.Win("src\\"), dir.Win("dest\\"), dir / "dest/src.pbo"},
        {"", dir / "src", "", dir / "src.pbo"},
        {"", dir / "src//", dir / "dest", dir / "dest/src.pbo"},
        {"", dir.Win("src\\\\"), "", dir / "src.pbo"},
        {"", dir / "src/sub/..", "", dir / "src.pbo"},
        {"src", ".", "", dir / "src.pbo"},
        {"src", "./", dir / "dest", dir / "dest/src.pbo"},
        {"src/sub", "..", "", dir / "src.pbo"},
        {"src/sub", "..", ".", dir / "src/sub/src.pbo"},
    };
    const fs::path start = fs::current_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source + " from " + c.cwd + " into " + c.dest);
        fs::current_path(c.cwd.empty() ? dir.path : dir / c.cwd);
        fs::remove(c.archive);
        report = RecordingReport();
        EXPECT_TRUE(PackFolder(report, c.source, c.dest, PackKind::stored));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
        std::vector<std::string> names = Names(ReadBytes(c.archive));
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"f.txt", "sub\\g.txt"}));
        fs::remove(c.archive);
    }
    fs::current_path(start);
}

// The root is walked from itself; it has no name to give an archive.
TEST_F(PackTest, RootIsWalkedFromItselfAndNamesNoArchive) {
    FolderScan scan = ScanFolder("/", 1);
    ASSERT_EQ(scan.files.size(), 1u);
    std::string name = scan.files[0].name;
    ASSERT_FALSE(name.empty());
    EXPECT_NE(name[0], '\\');
    std::replace(name.begin(), name.end(), '\\', '/');
    EXPECT_TRUE(fs::exists(fs::symlink_status("/" + name))) << name;
    for (PackKind kind : kBothKinds) {
        report = RecordingReport();
        EXPECT_FALSE(PackFolder(report, "/", dir / "dest", kind));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                                  "Folder gives no archive name: \r\n/\r\nProcess abortred."});
        EXPECT_TRUE(fs::is_empty(dir / "dest"));
    }
}

// The walk never takes in the archive being written, however the destination reaches the
// source; the backup of the archive before is a file like any other.
TEST_F(PackTest, ArchiveWrittenIntoItsOwnSourceIsLeftOut) {
    WriteText(dir / "src/f.txt", "1");
    WriteText(dir / "src/sub/g.txt", "22");
    fs::create_directory_symlink(dir / "src/sub", dir / "into");
    struct Case {
        std::string dest, archive, backupName;
    };
    for (const Case& c : {Case{"src", dir / "src/src.pbo", "src.pbo.bak"},
                          Case{"into", dir / "src/sub/src.pbo", "sub\\src.pbo.bak"}}) {
        SCOPED_TRACE(c.dest);
        Bytes first;
        for (PackKind kind : kBothKinds) {
            EXPECT_TRUE(Pack(kind, "src", c.dest));
            EntryTable table = ReadEntryTable(ReadBytes(c.archive));
            std::map<std::string, int32_t> sizes;
            for (const PboEntry& entry : table.entries)
                sizes[entry.fileName] =
                    kind == PackKind::stored ? entry.dataSize : entry.originalSize;
            std::map<std::string, int32_t> expected{{"f.txt", 1}, {"sub\\g.txt", 2}};
            if (!first.empty()) expected[c.backupName] = int32_t(first.size());
            EXPECT_EQ(sizes, expected);
            first = ReadBytes(c.archive);
        }
        fs::remove(c.archive);
        fs::remove(c.archive + ".bak");
    }
}
TEST_F(PackTest, ArchiveThatCannotBeCreated) {
    WriteText(dir / "src/f.txt", "1");
    fs::create_directories(dir / "dest/src.pbo"); // a folder stands where the file must go
    EXPECT_FALSE(Pack(PackKind::stored));
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"Cann't create file: \r\n" + dir / "dest" + "\\src.pbo" +
                                       "\r\nFile can be opened by other process."});
    EXPECT_EQ(Trace(), (std::vector<std::string>{"range 0 1000", "pos 0"}));
}

TEST_F(PackTest, MoreThan9999FilesIsRefusedBeforeTheBackup) {
    WriteText(dir / "dest/src.pbo", "old archive");
    for (int i = 0; i < 10'000; ++i)
        WriteText(dir / ("src/d" + std::to_string(i % 10) + "/f" + std::to_string(i)), "");
    for (PackKind kind : kBothKinds) {
        EXPECT_FALSE(Pack(kind));
        EXPECT_EQ(BoxTexts(),
                  std::vector<std::string>{"Too many files in folder: \r\n" + dir / "src" +
                                           "\r\nAn archive holds at most 9999 entries."});
        EXPECT_EQ(ReadText(dir / "dest/src.pbo"), "old archive");
        EXPECT_FALSE(fs::exists(dir / "dest/src.pbo.bak"));
    }
    fs::remove(dir / "src/d0/f0");
    EXPECT_TRUE(Pack(PackKind::stored));
    EXPECT_EQ(ReadEntryTable(Archive()).entries.size(), 9999u);
}

namespace {

std::string g_source;
std::string g_changed; // what the files hold once changed

// After the first file's progress, every file of the source changes.
void ChangeFilesOnFirstProgress(const Sent& sent) {
    if (sent.message != PBM_SETPOS || sent.wParam == 0 || g_source.empty()) return;
    for (const auto& item : fs::directory_iterator(g_source))
        WriteText(item.path().string(), g_changed);
    g_source.clear();
}

void ReplaceFilesByFoldersOnFirstProgress(const Sent& sent) {
    if (sent.message != PBM_SETPOS || sent.wParam == 0 || g_source.empty()) return;
    for (const auto& item : fs::directory_iterator(g_source)) {
        fs::remove(item.path());
        fs::create_directory(item.path());
    }
    g_source.clear();
}

} // namespace

TEST_F(PackTest, FileChangedOrUnreadableSinceTheWalkIsNamed) {
    // The host changes the files in the pump after the first file: on one thread the next file
    // is read after it; more threads read the files ahead, before the change.
    const CodecThreadsFor oneThread(1);
    // The second file, "22", is the one read after the change.
    struct Case {
        void (*change)(const Sent&);
        const char* changed;
        const char* problem;
    };
    for (Case c : {Case{&ChangeFilesOnFirstProgress, "changed, and longer than before",
                        "File has changed since it was listed"},
                   Case{&ChangeFilesOnFirstProgress, "333", "File has changed since it was listed"},
                   Case{&ChangeFilesOnFirstProgress, "4", "File has changed since it was listed"},
                   Case{&ReplaceFilesByFoldersOnFirstProgress, "", "Cann't read file"}}) {
        g_changed = c.changed;
        for (PackKind kind : kBothKinds) {
            fs::remove_all(dir / "src");
            WriteText(dir / "src/one.txt", "1");
            WriteText(dir / "src/two.txt", "22");
            WriteText(dir / "dest/src.pbo", "old archive");
            fs::remove(dir / "dest/src.pbo.bak");
            report = RecordingReport();
            g_source = dir / "src";
            TheRecorder().onSend = c.change;
            EXPECT_FALSE(PackFolder(report, dir / "src", dir / "dest", kind));
            ASSERT_EQ(TheRecorder().boxes.size(), 1u);
            const std::string& text = TheRecorder().boxes[0].text;
            EXPECT_EQ(text.rfind(std::string(c.problem) + ": \r\n" + dir / "src\\", 0), 0u) << text;
            // No half-written archive: the old one has its name back.
            EXPECT_EQ(ReadText(dir / "dest/src.pbo"), "old archive");
            EXPECT_FALSE(fs::exists(dir / "dest/src.pbo.bak"));
        }
    }
}

// Links are left out: a link to a folder is not walked, a link to a file not read through,
// wherever it points.
TEST_F(PackTest, LinksAreLeftOut) {
    WriteText(dir / "src/sub/f.txt", "1");
    fs::create_directory_symlink(dir / "src", dir / "src/sub/loop");
    WriteText(dir / "outside/secret.txt", "secret");
    fs::create_symlink("../../outside/secret.txt", dir / "src/sub/secret.txt");
    fs::create_symlink("f.txt", dir / "src/sub/inside.txt");
    fs::create_symlink(dir / "nowhere", dir / "src/lost.txt");
    for (PackKind kind : kBothKinds) {
        EXPECT_TRUE(Pack(kind));
        EXPECT_EQ(Names(Archive()), std::vector<std::string>{"sub\\f.txt"});
    }
}

namespace {

std::string g_target; // the file a followed link leads to

// After the first file's progress, another file of the same size takes the target's name.
void ReplaceTargetOnFirstProgress(const Sent& sent) {
    if (sent.message != PBM_SETPOS || sent.wParam == 0 || g_target.empty()) return;
    WriteText(g_target + ".new", "33");
    fs::rename(g_target + ".new", g_target);
    g_target.clear();
}

} // namespace

// Followed, links to files and folders are packed as what they lead to, a folder already on
// the walk's path is not entered again, and a file is read only while it is the one the walk
// listed through the link.
TEST_F(PackTest, LinksFollowedAreReadAsListed) {
    WriteText(dir / "src/one.txt", "1");
    WriteText(dir / "outside/two.txt", "22");
    fs::create_symlink(dir / "outside/two.txt", dir / "src/two.txt");
    fs::create_directory_symlink(dir / "outside", dir / "src/sub");
    fs::create_directory_symlink(dir / "src", dir / "outside/back");
    PackOptions follow;
    follow.selection.followLinks = true;
    std::vector<std::string> loops;
    follow.selection.leftOut = [&](const LeftOut& left) {
        if (left.cause == LeftOutCause::loop) loops.push_back(left.name);
    };
    const CodecThreadsFor oneThread(1);
    for (PackKind kind : kBothKinds) {
        report = RecordingReport();
        loops.clear();
        ASSERT_TRUE(PackFolder(report, dir / "src", dir / "dest", kind, follow));
        EXPECT_EQ(Names(Archive()),
                  (std::vector<std::string>{"one.txt", "sub\\two.txt", "two.txt"}));
        EXPECT_EQ(loops, std::vector<std::string>{"sub\\back"});

        report = RecordingReport();
        g_target = dir / "outside/two.txt";
        TheRecorder().onSend = &ReplaceTargetOnFirstProgress;
        EXPECT_FALSE(PackFolder(report, dir / "src", dir / "dest", kind, follow));
        ASSERT_EQ(BoxTexts().size(), 1u);
        EXPECT_EQ(BoxTexts()[0].rfind(texts::kFileChanged, 0), 0u) << BoxTexts()[0];
        WriteText(dir / "outside/two.txt", "22");
    }
}

TEST_F(PackTest, RefusesAnArchiveThatWouldReadAsHeaderBlock) {
    // The first name puts "Resistance" at offsets 34 to 43 of the archive.
    WriteText(dir / ("src/" + std::string(34, 'x') + "Resistance.txt"), "1");
    WriteText(dir / "dest/src.pbo", "old archive");
    for (PackKind kind : kBothKinds) {
        EXPECT_FALSE(Pack(kind));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                                  "Cann't pack folder: \r\n" + dir / "src" +
                                  "\r\nIts archive would begin like a header block and not read "
                                  "back."});
        EXPECT_EQ(ReadText(dir / "dest/src.pbo"), "old archive");
    }
    // One character more and the mark moves off those offsets: packed and read back whole.
    fs::rename(dir / ("src/" + std::string(34, 'x') + "Resistance.txt"),
               dir / ("src/" + std::string(35, 'x') + "Resistance.txt"));
    EXPECT_TRUE(Pack(PackKind::stored));
    EXPECT_EQ(Names(Archive()), std::vector<std::string>{std::string(35, 'x') + "Resistance.txt"});
}
