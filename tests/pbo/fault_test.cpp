// Failing disks and files: a full disk, a folder that cannot be written, a file that cannot be
// read, an output folder that cannot be made and an archive cut short. Each call returns,
// names the failure in its box, keeps the user's archive (as itself or as its backup) and
// changes nothing outside its destination.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "fault_support.h"
#include "pbo/core/encoder.h"
#include "pbo/core/entry_table.h"
#include "support/codec_threads.h"

using namespace pbo;

namespace {

// Bytes that do not compress.
Bytes Noise(std::size_t size, uint32_t seed) {
    Bytes bytes(size);
    for (uint8_t& byte : bytes) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        byte = uint8_t(seed >> 11);
    }
    return bytes;
}

const PackKind kBothKinds[] = {PackKind::stored, PackKind::compressed};

struct FaultTest : TimeZoneTest {
    void SetUp() override { SetTimeZone("UTC0"); }

    bool Pack(PackKind kind, const std::string& source, const std::string& dest) {
        report = RecordingReport();
        return PackFolder(report, source, dest, kind);
    }
    bool Unpack(const std::string& archive, const std::string& dest) {
        report = RecordingReport();
        return UnpackArchive(report, archive, dest);
    }

    // Both packers fail with this one box and leave the whole scratch tree as it was.
    void ExpectPackingChangesNothing(const std::string& dest, const std::string& box) {
        const TreeSnapshot before = SnapshotOf(dir.path);
        for (PackKind kind : kBothKinds) {
            EXPECT_FALSE(Pack(kind, dir / "src", dest));
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{box});
            EXPECT_EQ(SnapshotOf(dir.path), before);
        }
    }

    Scratch dir;
    Report report;
};

// Skips the test, with the reason, where this machine refuses to mount.
#define REQUIRE_MOUNTED(disk)                                                                      \
    do {                                                                                           \
        if (!(disk).mounted) GTEST_SKIP() << (disk).error;                                         \
    } while (false)

} // namespace

TEST_F(FaultTest, FullDiskWhilePackingKeepsTheOldArchiveUnderItsName) {
    WriteBytes(dir / "src/a.bin", Noise(300'000, 1));
    WriteBytes(dir / "src/sub/b.bin", Noise(900'000, 2));
    WriteText(dir / "src/sub/deeper/c.txt", "small");
    SmallDisk disk(dir / "dest", 512 << 10);
    REQUIRE_MOUNTED(disk);
    const TreeSnapshot outside = SnapshotOf(dir.path, {disk.path});
    for (bool byRename : {false, true}) {
        for (PackKind kind : kBothKinds) {
            SCOPED_TRACE(kind == PackKind::stored ? "stored" : "compressed");
            SCOPED_TRACE(byRename ? "by rename" : "in place");
            fs::remove(dir / "dest/src.pbo.bak");
            WriteText(dir / "dest/src.pbo", "old archive");
            if (byRename) WriteText(dir / "dest/src.pbo.bak", "older backup");
            report = RecordingReport();
            EXPECT_FALSE(
                PackFolder(report, dir / "src", dir / "dest", kind, {.replaceByRename = byRename}));
            ASSERT_EQ(BoxTexts().size(), 1u);
            EXPECT_EQ(
                BoxTexts()[0].rfind("Cann't write file: \r\n" + dir / "dest" + "\\src.pbo", 0), 0u);
            // No half-written archive, no space held: the old archive has its name back, or
            // never left it; by rename the backup is not touched.
            EXPECT_EQ(ReadText(dir / "dest/src.pbo"), "old archive");
            if (byRename) {
                EXPECT_EQ(ReadText(dir / "dest/src.pbo.bak"), "older backup");
                fs::remove(dir / "dest/src.pbo.bak");
            }
            EXPECT_FALSE(fs::exists(dir / "dest/src.pbo.bak"));
            EXPECT_EQ(SnapshotOf(dir.path, {disk.path}), outside);
        }
    }
}

TEST_F(FaultTest, FullDiskWhileUnpackingStopsAtTheFileThatDoesNotFit) {
    SmallDisk disk(dir / "out", 256 << 10);
    REQUIRE_MOUNTED(disk);
    const Bytes first = Noise(100'000, 3), big = Noise(400'000, 4);
    Bytes block;
    CompressEntry(big, block);
    // All stored (each entry's data written as read), and with the large entry compressed
    // (decoded into memory first).
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "stored");
        Bytes archive;
        PutRecord(archive, "a.bin", 0, 0, 0, int32_t(first.size()));
        if (compressed)
            PutRecord(archive, "sub\\b.bin", kCompressedMethod, int32_t(big.size()), 0,
                      int32_t(block.size()));
        else
            PutRecord(archive, "sub\\b.bin", 0, 0, 0, int32_t(big.size()));
        PutRecord(archive, "c.txt", 0, 0, 0, 1);
        PutEnd(archive);
        Append(archive, first);
        Append(archive, compressed ? block : big);
        Append(archive, Text("c"));
        WriteBytes(dir / "game.pbo", archive);
        const TreeSnapshot outside = SnapshotOf(dir.path, {disk.path});

        EXPECT_FALSE(Unpack(dir / "game.pbo", dir / "out"));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                                  Abort("Cann't write file", dir / "out" + "\\game\\sub\\b.bin")});
        EXPECT_EQ(ReadBytes(dir / "out/game/a.bin"), first); // written before stays whole
        EXPECT_FALSE(fs::exists(dir / "out/game/c.txt"));
        EXPECT_EQ(SnapshotOf(dir.path, {disk.path}), outside);
    }
}

// A volume that runs out of files, or of room while the table claims little, leaves what one
// writer thread leaves, whatever the number of threads and run after run; the entry that
// failed is never there in part.
TEST_F(FaultTest, AFullVolumeLeavesWhatOneWriterLeaves) {
    const Bytes big = Noise(300'000, 5);
    Bytes bigBlock;
    CompressEntry(big, bigBlock);
    struct Case {
        const char* what;
        std::size_t bytes, files;
        Bytes archive;
    };
    std::vector<Case> cases;
    {
        Bytes names, data;
        for (int i = 0; i < 3000; ++i) {
            PutRecord(names, "d" + std::to_string(i / 10) + "\\f" + std::to_string(i % 10),
                      kCompressedMethod, 5, 0, int32_t(kFiveA.size()));
            Append(data, kFiveA);
        }
        PutEnd(names);
        Append(names, data);
        cases.push_back({"few files", std::size_t(512) << 20, 1500, names});
    }
    {
        // A stored entry claims an original size of -120 MB, which no sum may take for room.
        Bytes archive;
        for (int i = 0; i < 8; ++i)
            PutRecord(archive, "big" + std::to_string(i), kCompressedMethod, int32_t(big.size()), 0,
                      int32_t(bigBlock.size()));
        PutRecord(archive, "liar", 0, -120 << 20, 0, int32_t(big.size()));
        PutEnd(archive);
        for (int i = 0; i < 8; ++i)
            Append(archive, bigBlock);
        Append(archive, big);
        cases.push_back({"a lying size", std::size_t(2) << 20, 0, archive});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmallDisk disk(dir / "out", c.bytes, c.files);
        REQUIRE_MOUNTED(disk);
        WriteBytes(dir / "game.pbo", c.archive);
        std::optional<std::map<std::string, Bytes>> oneThread;
        std::vector<std::string> oneThreadBoxes;
        for (int threads : {1, 15, 15, 15, 15, 15}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            const CodecThreadsFor codec(threads);
            fs::remove_all(dir / "out/game");
            EXPECT_FALSE(Unpack(dir / "game.pbo", dir / "out"));
            ASSERT_EQ(BoxTexts().size(), 1u);
            const std::map<std::string, Bytes> left = TreeOf(dir / "out/game");
            for (const auto& [name, bytes] : left)
                EXPECT_TRUE(bytes == Text("aaaaa") || bytes == big) << name << " is partial";
            if (!oneThread) {
                oneThread = left;
                oneThreadBoxes = BoxTexts();
                continue;
            }
            EXPECT_EQ(BoxTexts(), oneThreadBoxes);
            EXPECT_EQ(left.size(), oneThread->size());
            EXPECT_TRUE(left == *oneThread);
        }
    }
}

TEST_F(FaultTest, ArchiveFolderWithoutWriteRight) {
    SmallDisk disk(dir / "addons", 1 << 20);
    REQUIRE_MOUNTED(disk);
    WriteText(dir / "src/f.txt", "new");
    WriteBytes(dir / "addons/src.pbo", StoredArchive({{"f.txt", "old"}}));
    WriteBytes(dir / "addons/game.pbo", StoredArchive({{"new.txt", "n"}}));
    WriteText(dir / "addons/game/old.txt", "an earlier unpack");
    ASSERT_TRUE(disk.MakeReadOnly());
    const TreeSnapshot before = SnapshotOf(dir.path);
    ExpectPackingChangesNothing(
        dir / "addons", Abort("Cann't make the backup file", dir / "addons" + "\\src.pbo.bak"));
    // Unpacked beside the archive: the old output folder cannot be emptied, nor written.
    EXPECT_FALSE(Unpack(dir / "addons/game.pbo", ""));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                              Abort("Cann't create file", dir / "addons/game" + "\\new.txt")});
    EXPECT_EQ(SnapshotOf(dir.path), before);
}

TEST_F(FaultTest, BackupThatCannotBeMadeKeepsTheArchive) {
    WriteText(dir / "src/f.txt", "new");
    WriteText(dir / "dest/src.pbo", "old archive");
    WriteText(dir / "dest/src.pbo.bak/note.txt", "a folder stands where the backup must go");
    ExpectPackingChangesNothing(
        dir / "dest", Abort("Cann't make the backup file", dir / "dest" + "\\src.pbo.bak"));
}

namespace {

std::string g_source;

// After the first file's progress, every file of the source becomes a named pipe.
void ReplaceFilesByPipesOnFirstProgress(const Sent& sent) {
    if (sent.message != PBM_SETPOS || sent.wParam == 0 || g_source.empty()) return;
    for (const auto& item : fs::directory_iterator(g_source)) {
        fs::remove(item.path());
        ::mkfifo(item.path().c_str(), 0644);
        ::chmod(item.path().c_str(), 0644); // whatever the umask, as the test expects
    }
    g_source.clear();
}

// After the first file's progress, every file of the source is gone.
void RemoveFilesOnFirstProgress(const Sent& sent) {
    if (sent.message != PBM_SETPOS || sent.wParam == 0 || g_source.empty()) return;
    for (const auto& item : fs::directory_iterator(g_source))
        fs::remove(item.path());
    g_source.clear();
}

} // namespace

TEST_F(FaultTest, UnreadableFileInTheFolderBeingPacked) {
    const HangGuard guard(20); // opening a pipe that nobody writes to must not hang
    // The pipes come in the pump after the first file: on one thread the next file is read
    // after it; more threads read the files ahead, before the host has changed them.
    const CodecThreadsFor oneThread(1);
    struct Case {
        const char* what;
        void (*change)(const Sent&);
        std::string left; // what the files of the source are afterwards
        const char* problem;
    };
    const Case cases[] = {
        {"file gone after the walk", &RemoveFilesOnFirstProgress, "", "Cann't read file"},
        {"named pipe after the walk", &ReplaceFilesByPipesOnFirstProgress,
         std::to_string(S_IFIFO | 0644), "File has changed since it was listed"},
    };
    for (const Case& c : cases) {
        for (PackKind kind : kBothKinds) {
            SCOPED_TRACE(c.what);
            fs::remove_all(dir / "src");
            fs::remove_all(dir / "dest");
            WriteText(dir / "src/one.txt", "1");
            WriteText(dir / "src/two.txt", "22");
            WriteText(dir / "dest/src.pbo", "old archive");
            TreeSnapshot before = SnapshotOf(dir.path, {dir / "dest"});
            for (const char* file : {"src/one.txt", "src/two.txt"}) {
                if (c.left.empty())
                    before.entries.erase(file);
                else
                    before.entries[file] = c.left;
            }
            report = RecordingReport();
            g_source = dir / "src";
            TheRecorder().onSend = c.change;
            EXPECT_FALSE(PackFolder(report, dir / "src", dir / "dest", kind));
            ASSERT_EQ(BoxTexts().size(), 1u);
            EXPECT_EQ(BoxTexts()[0].rfind(std::string(c.problem) + ": \r\n" + dir / "src\\", 0), 0u)
                << BoxTexts()[0];
            EXPECT_EQ(ReadText(dir / "dest/src.pbo"), "old archive");
            EXPECT_FALSE(fs::exists(dir / "dest/src.pbo.bak"));
            EXPECT_EQ(SnapshotOf(dir.path, {dir / "dest"}), before);
        }
    }
}

TEST_F(FaultTest, OutputFolderThatCannotBeCreated) {
    struct Case {
        const char* what;
        std::string destination;
        std::string standing; // a file made where a folder must be
        Bytes archive;
        std::string failed; // the folder named in the box
    };
    const std::vector<Case> cases = {
        {"a file where the output folder must be", dir / "out", dir / "out/game",
         StoredArchive({{"f.txt", "1"}}), dir / "out" + "\\game"},
        {"a file where the destination must be", dir / "file/out", dir / "file",
         StoredArchive({{"f.txt", "1"}}), dir / "file/out" + "\\game"},
        {"an entry's folder is a file of an earlier entry", dir / "out", "",
         StoredArchive({{"sub", "1"}, {"sub\\f.txt", "2"}}), dir / "out" + "\\game\\sub"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "out");
        fs::remove_all(dir / "file");
        WriteBytes(dir / "game.pbo", c.archive);
        if (!c.standing.empty()) WriteText(c.standing, "the user's file");
        const TreeSnapshot before = SnapshotOf(dir.path, {c.destination});
        const std::string standing = c.standing.empty() ? "" : ReadText(c.standing);

        EXPECT_FALSE(Unpack(dir / "game.pbo", c.destination));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{Abort("Cann't create folder", c.failed)});
        EXPECT_EQ(SnapshotOf(dir.path, {c.destination}), before);
        if (!c.standing.empty()) {
            EXPECT_EQ(ReadText(c.standing), standing);
        }
    }
}

// Archive names and destinations whose output folder would be the destination itself, its
// parent or a folder named by a cut path: all refused before anything is deleted.
TEST_F(FaultTest, OutputFolderThatWouldNameAnotherFolder) {
    const std::string padded = dir.path + "/" + std::string(254 - dir.path.size() - 1, 'p');
    struct Case {
        std::string archive, destination, output, problem;
    };
    const Case cases[] = {
        {dir / "...pbo", dir / "a/out", dir / "a/out" + "\\..",
         "Archive name gives no folder name"},
        {dir / "..pbo", dir / "a/out", dir / "a/out" + "\\.", "Archive name gives no folder name"},
        {dir / ".pbo", dir / "a/out", dir / "a/out" + "\\", "Archive name gives no folder name"},
        {dir / "a/...pbo", "", dir / "a/..", "Archive name gives no folder name"},
        {dir / "game.pbo", padded, padded + "\\game", "Folder path is too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive + " into " + c.destination);
        fs::remove_all(dir.path + "/a");
        WriteText(dir / "a/out/keep.txt", "the user's");
        WriteText(dir / "a/keep.txt", "the user's");
        WriteText(padded + "/keep.txt", "the user's");
        WriteBytes(c.archive, StoredArchive({{"f.txt", "1"}}));
        const TreeSnapshot before = SnapshotOf(dir.path);
        EXPECT_FALSE(Unpack(c.archive, c.destination));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{Abort(c.problem, c.output)});
        EXPECT_EQ(SnapshotOf(dir.path), before);
    }
}

TEST_F(FaultTest, ArchivePathTooLongToWriteTouchesNothing) {
    const std::string padded = dir.path + "/" + std::string(250 - dir.path.size() - 1, 'p');
    WriteText(dir / "src/f.txt", "1");
    // The files the archive's name would reach if it were cut to its first 255 characters.
    const std::string cut = (padded + "/src.pbo").substr(0, 255);
    WriteText(cut, "the user's file");
    WriteText(cut + ".bak", "the user's backup");
    ExpectPackingChangesNothing(padded, Abort("File path is too long", padded + "\\src.pbo"));
}

TEST_F(FaultTest, ArchiveInsideTheOldOutputFolderIsKept) {
    WriteBytes(dir / "out/game/game.pbo", StoredArchive({{"f.txt", "1"}}));
    WriteText(dir / "out/game/old.txt", "an earlier unpack");
    fs::create_directory_symlink(dir / "out/game", dir / "link");
    const TreeSnapshot before = SnapshotOf(dir.path);
    // Named in the folder itself, and through a link to it.
    for (std::string archive : {dir / "out/game/game.pbo", dir / "link/game.pbo"}) {
        SCOPED_TRACE(archive);
        EXPECT_FALSE(Unpack(archive, dir / "out"));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                                  Abort("Cann't unpack into the folder that holds the archive",
                                        dir / "out" + "\\game")});
        EXPECT_EQ(SnapshotOf(dir.path), before);
    }
    // An archive beside the folder it unpacks into is no such case.
    WriteBytes(dir / "game.pbo", StoredArchive({{"f.txt", "1"}}));
    EXPECT_TRUE(Unpack(dir / "game.pbo", ""));
    EXPECT_EQ(TreeOf(dir / "game"), Files({{"f.txt", "1"}}));
}

// An archive of a header extension, stored and compressed entries in nested folders, cut
// at every length: the whole archive unpacks; every cut returns false with one box that
// names where the archive ends, after writing only inside the output folder.
TEST_F(FaultTest, ArchiveCutAtEveryLength) {
    const HangGuard guard(60);
    struct File {
        std::string name;
        Bytes data;
        bool compressed;
    };
    const std::vector<File> files = {
        {"config.cpp", Text("class CfgPatches { class Addon { units[] = {}; }; };\r\n"), true},
        {"scripts\\init.sqf", Text(std::string(120, 'i') + "\r\nexit;\r\n"), true},
        {"scripts\\ai\\loop.sqf", Text("while {true} do { sleep 1; };\r\n"), false},
        {"empty.txt", {}, false},
        {"data\\tex.paa", Noise(150, 9), false},
        {"data\\deep\\er\\notes.txt", Text(std::string(100, 'n')), true},
    };
    Bytes archive;
    PutRecord(archive, "", kHeaderExtensionMethod, 0, 0, 0);
    Append(archive, Text(std::string("prefix\0addon\0\0", 14)));
    std::vector<Bytes> blocks;
    for (const File& f : files) {
        Bytes block;
        if (f.compressed && !f.data.empty())
            CompressEntry(f.data, block);
        else
            block = f.data;
        PutRecord(archive, f.name, f.compressed ? kCompressedMethod : 0,
                  f.compressed ? int32_t(f.data.size()) : 0, 0, int32_t(block.size()));
        blocks.push_back(block);
    }
    PutEnd(archive);
    const std::size_t dataOffset = archive.size();
    std::vector<std::size_t> blockEnds;
    for (const Bytes& block : blocks) {
        Append(archive, block);
        blockEnds.push_back(archive.size());
    }

    fs::create_directories(dir / "out");
    WriteText(dir / "outside/keep.txt", "keep");
    WriteBytes(dir / "game.pbo", {});
    const TreeSnapshot outside = SnapshotOf(dir.path, {dir / "out/game", dir / "game.pbo"});
    for (std::size_t length = 0; length <= archive.size(); ++length) {
        SCOPED_TRACE(length);
        const Bytes cut(archive.begin(), archive.begin() + long(length));
        WriteBytes(dir / "game.pbo", cut);
        bool ok = Unpack(dir / "game.pbo", dir / "out");
        ASSERT_EQ(ReadBytes(dir / "game.pbo"), cut);
        ASSERT_EQ(SnapshotOf(dir.path, {dir / "out/game", dir / "game.pbo"}), outside);
        if (length == archive.size()) {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(BoxTexts().empty());
            std::map<std::string, Bytes> expected = Files({{"$PBOPREFIX$", "addon\n"}});
            for (const File& f : files) {
                std::string name = f.name;
                std::replace(name.begin(), name.end(), '\\', '/');
                expected[name] = f.data;
            }
            EXPECT_EQ(TreeOf(dir / "out/game"), expected);
            continue;
        }
        ASSERT_FALSE(ok);
        std::string expected;
        if (length < dataOffset) {
            expected = Abort("Archive ends inside its entry table", dir / "game.pbo");
        } else {
            std::size_t cut = 0;
            while (blockEnds[cut] <= length)
                ++cut;
            expected =
                Abort("Archive ends inside the data of " + files[cut].name, dir / "game.pbo");
        }
        ASSERT_EQ(BoxTexts(), std::vector<std::string>{expected});
    }
}
