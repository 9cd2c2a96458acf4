/*
 * Unpacks small hand-made archives and compares what reaches the disk, the error boxes and the
 * progress messages with exact expectations. The fixture writes the archive bytes to game.pbo in a
 * scratch folder, starts a recording report and calls UnpackArchive; the tree is then read back
 * from out/game, a folder named after the archive. Boxes and progress come from the one recorder
 * that the whole test program shares. Starting a new report clears it, so a test must look at them
 * before it unpacks again.
 */
#include <gtest/gtest.h>

#include "pbo/core/entry_table.h"
#include "pbo/operations.h"
#include "support.h"

using namespace pbo;

namespace {

struct UnpackTest : TimeZoneTest {
    // The time checks expect exact seconds, so the zone is fixed instead of being taken from the
    // machine.
    void SetUp() override { SetTimeZone("UTC0"); }

    // Writes the archive over any earlier game.pbo but leaves the output folder as it is, so a
    // second call in one test meets the first call's files. An empty destination is passed on as
    // an empty string, not as the scratch folder's own path.
    bool Unpack(const Bytes& archive, const std::string& destination = "out") {
        WriteBytes(dir / "game.pbo", archive);
        report = RecordingReport();
        return UnpackArchive(report, dir / "game.pbo",
                             destination.empty() ? "" : dir / destination);
    }
    // A missing folder and an empty one both give an empty map, so a test that cares about the
    // folder itself has to ask for it separately.
    std::map<std::string, Bytes> Output() const { return TreeOf(dir / "out/game"); }

    Scratch dir;
    Report report;
};

} // namespace

TEST_F(UnpackTest, MissingArchiveIsOneBoxAndNoProgress) {
    // A folder under the archive's name has to be reported just like a path where nothing exists.
    fs::create_directories(dir / "folder.pbo");
    for (std::string path : {dir / "none.pbo", dir / "folder.pbo"}) {
        report = RecordingReport();
        EXPECT_FALSE(UnpackArchive(report, path, dir / "out"));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"File does not exists: \r\n" + path +
                                                       "\r\nProcess abortred."});
        EXPECT_EQ(TheRecorder().boxes[0].caption, "Error has occured");
        // Not even the range and position reset was sent: the archive is checked before the
        // progress display is touched.
        EXPECT_TRUE(TheRecorder().sent.empty());
    }
}

TEST_F(UnpackTest, EmptyArchiveMakesEmptyFolder) {
    // One record with an empty name and zero fields: 1 byte for the name's terminator and 5 fields
    // of 4 bytes make 21. It ends the table before any entry.
    EXPECT_TRUE(Unpack(Bytes(21, 0)));
    EXPECT_TRUE(fs::is_directory(dir / "out/game"));
    EXPECT_TRUE(Output().empty());
    EXPECT_EQ(Trace(), (std::vector<std::string>{"range 0 1000", "pos 0", "text load file",
                                                 "text read entries", "text 0 %"}));
}

TEST_F(UnpackTest, WritesEntriesWithProgressAndTimes) {
    Bytes archive;
    PutRecord(archive, "a/b/c.txt", 0, 0, 1'120'737'600, 3);
    // The compressed record carries two sizes, 5 bytes unpacked and 9 in the archive. Progress
    // counts the 5, so it stands at 3 + 5 = 8 of 10 after this file, which is "pos 800".
    PutRecord(archive, "a\\b\\d.txt", kCompressedMethod, 5, 1'120'737'601, 9);
    // A stored record may leave the unpacked size at 0; its 2 data bytes then count towards the
    // total. Its time of 0 is not applied to the file.
    PutRecord(archive, "top.txt", 0, 0, 0, 2);
    PutEnd(archive);
    // The data blocks follow the table in record order with nothing between them, so these appends
    // must match the records above.
    Append(archive, Text("abc"));
    Append(archive, kFiveA);
    Append(archive, Text("xy"));
    EXPECT_TRUE(Unpack(archive));
    EXPECT_EQ(Output(), Files({{"a/b/c.txt", "abc"}, {"a/b/d.txt", "aaaaa"}, {"top.txt", "xy"}}));
    EXPECT_TRUE(TheRecorder().boxes.empty());
    // Total 3 + 5 + 2 = 10.
    EXPECT_EQ(Trace(),
              (std::vector<std::string>{"range 0 1000", "pos 0", "text load file",
                                        "text read entries", "text 0 %", "pos 300", "text 30 %",
                                        "pos 800", "text 80 %", "pos 1000", "text 100 %"}));
    EXPECT_EQ(ModifiedSeconds(dir / "out/game/a/b/c.txt"), 1'120'737'600);
    EXPECT_EQ(ModifiedSeconds(dir / "out/game/a/b/d.txt"), 1'120'737'600); // two-second steps
    EXPECT_GT(ModifiedSeconds(dir / "out/game/top.txt"), 1'500'000'000);   // kept its write time
}

TEST_F(UnpackTest, DestinationSpellingsGiveTheSameFolder) {
    Bytes archive = StoredArchive({{"f.txt", "1"}});
    for (std::string destination : {"out", "out/", "out\\"}) {
        // Clears the result of the previous spelling, which would otherwise satisfy the check
        // below even if this call wrote somewhere else.
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
        EXPECT_TRUE(Unpack(archive, destination)) << destination;
        EXPECT_EQ(Output(), Files({{"f.txt", "1"}})) << destination;
    }
    // An empty destination puts the tree beside the archive; "\" counts as a separator too.
    EXPECT_TRUE(Unpack(archive, ""));
    EXPECT_EQ(TreeOf(dir / "game"), Files({{"f.txt", "1"}}));
    report = RecordingReport();
    EXPECT_TRUE(UnpackArchive(report, dir.Win("game.pbo"), dir.Win("win")));
    EXPECT_EQ(TreeOf(dir / "win/game"), Files({{"f.txt", "1"}}));
}

TEST_F(UnpackTest, OldOutputFolderIsRemovedWithoutFollowingLinks) {
    WriteText(dir / "out/game/old/deep/x.txt", "old");
    WriteText(dir / "out/game/hidden.txt", "old");
    // Clearing the old folder must get past a read-only file too, which the platform's DeleteFileA
    // refuses to delete.
    fs::permissions(dir / "out/game/hidden.txt", fs::perms::owner_read);
    WriteText(dir / "outside/keep.txt", "keep");
    // The new archive has an entry below the same name. If this link survived, evil/new.txt would
    // be written into the outside folder.
    fs::create_directory_symlink(dir / "outside", dir / "out/game/evil");
    EXPECT_TRUE(Unpack(StoredArchive({{"evil/new.txt", "new"}})));
    EXPECT_EQ(Output(), Files({{"evil/new.txt", "new"}}));
    EXPECT_FALSE(fs::is_symlink(dir / "out/game/evil"));
    EXPECT_EQ(TreeOf(dir / "outside"), Files({{"keep.txt", "keep"}}));

    // An output folder that is itself a link: the link goes, not what it points at.
    fs::remove_all(dir / "out/game");
    fs::create_directory_symlink(dir / "outside", dir / "out/game");
    EXPECT_TRUE(Unpack(StoredArchive({{"n.txt", "n"}})));
    EXPECT_FALSE(fs::is_symlink(dir / "out/game"));
    EXPECT_EQ(TreeOf(dir / "outside"), Files({{"keep.txt", "keep"}}));
}

TEST_F(UnpackTest, ChecksumMismatchIsReportedOnceAndUnpackingGoesOn) {
    Bytes changed = kFiveA;
    changed[1] = 0x62; // a changed literal: "ba", then the reference repeats "bab"
    Bytes wrongSum = kFiveA;
    // Just the last four bytes, the checksum, change here, so y.bin still unpacks to the right
    // text. Read as a signed number they are -1.
    std::fill(wrongSum.end() - 4, wrongSum.end(), 0xFF); // stored -1
    Bytes archive;
    PutRecord(archive, "sub\\x.bin", kCompressedMethod, 5, 0, 9);
    PutRecord(archive, "y.bin", kCompressedMethod, 5, 0, 9);
    PutRecord(archive, "z.txt", 0, 0, 0, 1);
    PutEnd(archive);
    Append(archive, changed);
    Append(archive, wrongSum);
    Append(archive, Text("z"));
    EXPECT_TRUE(Unpack(archive));
    EXPECT_EQ(Output(), Files({{"sub/x.bin", "babab"}, {"y.bin", "aaaaa"}, {"z.txt", "z"}}));
    // The checksum is the sum of the unpacked bytes. Five "a" give 5 * 97 = 485; "babab" gives 3 *
    // 98 + 2 * 97 = 488. The boxes show the names as the archive spells them, with the backslash.
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{
                  "CRC is not matched. File is corrupted: sub\\x.bin\r\nOriginal crc:\t485\r\n"
                  "Current crc:\t488",
                  "CRC is not matched. File is corrupted: y.bin\r\nOriginal crc:\t-1\r\n"
                  "Current crc:\t485"}));
}

TEST_F(UnpackTest, StoredBlockPastTheEndKeepsWhatRemainsAndFails) {
    Bytes archive;
    // The record promises 100 bytes, but four follow the table. The next entry therefore has no
    // data left at all; its file is still made, empty, and the one box names the first entry that
    // ran short.
    PutRecord(archive, "cut.txt", 0, 0, 0, 100);
    PutRecord(archive, "after.txt", 0, 0, 0, 3);
    PutEnd(archive);
    Append(archive, Text("only"));
    EXPECT_FALSE(Unpack(archive));
    EXPECT_EQ(Output(), Files({{"cut.txt", "only"}, {"after.txt", ""}}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Archive ends inside the data of cut.txt: \r\n" +
                                                   dir / "game.pbo" + "\r\nProcess abortred."});
}

TEST_F(UnpackTest, ResistanceBlockUnpacksLikeWithout) {
    // A 46-byte block stands in front of the archive proper, with the word at bytes 34 to 43. The
    // entry table starts at byte 46.
    Bytes archive(46, 'r');
    std::copy_n("Resistance", 10, archive.begin() + 34);
    Append(archive, StoredArchive({{"a.txt", "abc"}}));
    EXPECT_TRUE(Unpack(archive));
    EXPECT_EQ(Output(), Files({{"a.txt", "abc"}}));
}

TEST_F(UnpackTest, HeaderTextsAreKeptInHeaderFiles) {
    Bytes archive;
    PutRecord(archive, "", kHeaderExtensionMethod, 0, 0, 0);
    // The length is given because the text contains zero bytes: 7 for the key with its terminator,
    // 4 for the value with its own, and 1 for the empty key that ends the list. The value comes
    // out in a file named after the key, with a line feed added.
    Append(archive, Text(std::string("prefix\0x\\y\0\0", 12)));
    Append(archive, StoredArchive({{"a.txt", "abc"}}));
    EXPECT_TRUE(Unpack(archive));
    EXPECT_EQ(Output(), Files({{"$PBOPREFIX$", "x\\y\n"}, {"a.txt", "abc"}}));
}

TEST_F(UnpackTest, TableCutShortUnpacksRecordsBeforeTheCutAndFails) {
    Bytes archive;
    PutRecord(archive, "first.txt", 0, 0, 0, 0);
    PutRecord(archive, "second.txt", 0, 0, 0, 4);
    // The second record is 31 bytes long, 11 for the name and 20 for its fields. Losing 6 takes
    // its last field and half of the one before, while the first record stays whole.
    archive.resize(archive.size() - 6);
    EXPECT_FALSE(Unpack(archive));
    EXPECT_EQ(Output(), Files({{"first.txt", ""}}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Archive ends inside its entry table: \r\n" +
                                                   dir / "game.pbo" + "\r\nProcess abortred."});
}

// Tables longer than the archive's first read: all stored, one compressed entry among them,
// and the same tables cut short.
TEST_F(UnpackTest, LongTablesUnpackWholeOrFailAtTheirCut) {
    for (bool compressed : {false, true})
        for (bool cut : {false, true}) {
            SCOPED_TRACE(testing::Message() << "compressed " << compressed << " cut " << cut);
            Bytes archive, data;
            std::map<std::string, Bytes> expected;
            for (int i = 0; i < 3000; ++i) {
                std::string name = std::string(80, 'n') + std::to_string(i) + ".txt";
                // The contents differ from file to file, so a block read from the wrong place
                // would show up in the comparison.
                std::string content = std::to_string(i * 7919);
                expected[name] = Text(content);
                // The compressed entry is the last of 3000 records of more than 100 bytes each, so
                // it is met some 300 KB into the table.
                if (compressed && i == 2999) {
                    PutRecord(archive, name, kCompressedMethod, 5, 0, 9);
                    Append(data, kFiveA);
                    expected[name] = Text("aaaaa");
                } else {
                    PutRecord(archive, name, 0, 0, 0, int32_t(content.size()));
                    Append(data, Text(content));
                }
            }
            if (cut) {
                // Three bytes are enough to spoil the last record alone. No data follows the cut
                // table, so the count of files is compared, not their contents. That count also
                // needs the folder of the previous round to be gone.
                archive.resize(archive.size() - 3);
                EXPECT_FALSE(Unpack(archive));
                EXPECT_EQ(Output().size(), 2999u);
                EXPECT_EQ(BoxTexts().size(), 1u);
                continue;
            }
            PutEnd(archive);
            Append(archive, data);
            EXPECT_TRUE(Unpack(archive));
            EXPECT_EQ(Output(), expected);
            EXPECT_TRUE(TheRecorder().boxes.empty());
        }
}

TEST_F(UnpackTest, FileThatCannotBeWrittenStopsWithFalse) {
    // The second entry needs a file where the first made a folder.
    Bytes archive = StoredArchive({{"x/y.txt", "1"}, {"x", "2"}, {"z.txt", "3"}});
    EXPECT_FALSE(Unpack(archive));
    // Nothing after the failed entry is written, so z.txt is absent, while the file finished
    // before it stays.
    EXPECT_EQ(Output(), Files({{"x/y.txt", "1"}}));
    // The box shows the destination as the caller spelled it, followed by the unpacker's own part
    // of the path with backslashes.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cann't create file: \r\n" + dir / "out" +
                                                   "\\game\\x\r\nProcess abortred."});
}
