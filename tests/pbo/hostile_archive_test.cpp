// Archives made to do harm: names that lead out, names longer than paths may be, too many
// entries, sizes that lie, damaged streams and links left where the output goes. Each runs
// in a child process: it must end by itself, take memory in proportion to the archive, write
// nothing outside its output folder and report what it met.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "fault_support.h"
#include "pbo/core/entry_table.h"

using namespace pbo;

namespace {

// An archive of one compressed entry with this block.
Bytes OneCompressed(const std::string& name, int32_t originalSize, const Bytes& block) {
    Bytes archive;
    PutRecord(archive, name, kCompressedMethod, originalSize, 0, int32_t(block.size()));
    PutEnd(archive);
    Append(archive, block);
    return archive;
}

// A compressed entry with this block and dataSize, then a stored and a sound compressed one.
Bytes DamagedThenSound(const std::string& name, int32_t originalSize, const Bytes& block,
                       int32_t dataSize) {
    Bytes archive;
    PutRecord(archive, name, kCompressedMethod, originalSize, 0, dataSize);
    PutRecord(archive, "after.txt", 0, 0, 0, 4);
    PutRecord(archive, "five.txt", kCompressedMethod, 5, 0, int32_t(kFiveA.size()));
    PutEnd(archive);
    Append(archive, block);
    Append(archive, Text("fine"));
    Append(archive, kFiveA);
    return archive;
}

Bytes WithFlags(Bytes block, uint8_t flags) {
    block[0] = flags;
    return block;
}

std::string CrcBox(const std::string& name, const std::string& stored,
                   const std::string& computed) {
    return "CRC is not matched. File is corrupted: " + name + "\r\nOriginal crc:\t" + stored +
           "\r\nCurrent crc:\t" + computed;
}

struct Case {
    const char* what;
    Bytes archive;
    bool result;
    std::vector<std::string> boxes;
    std::map<std::string, Bytes> output; // the files in the output folder afterwards
    std::function<void()> arrange = {};  // run before: an old output folder, say
    // Checks the output folder itself instead of `output`.
    std::function<void(const std::string&)> check = {};
};

} // namespace

using HostileArchives = TimeZoneTest;

TEST_F(HostileArchives, NeitherEscapeNorHangNorTakeMemoryOutOfProportion) {
    SetTimeZone("UTC0");
    Scratch dir;
    // The output lies deep in the scratch folder, so that ".." levels stay inside it.
    const std::string destination = dir / "a/b/c/out";
    const std::string output = destination + "\\game";
    const std::string native = destination + "/game";
    const std::string archive = dir / "game.pbo";
    WriteText(dir / "outside/keep.txt", "keep");
    WriteText(dir / "a/b/c/keep.txt", "keep");
    fs::create_directories(destination);

    std::vector<Case> cases;
    {
        Bytes names;
        PutRecord(names, "..\\escape1.txt", 0, 0, 0, 1);
        PutRecord(names, "\\escape2.txt", 0, 0, 0, 1);
        PutRecord(names, "C:escape3.txt", 0, 0, 0, 1);
        PutRecord(names, "a/../../escape4.txt", kCompressedMethod, 5, 0, 9);
        PutRecord(names, dir / "escape5.txt", 0, 0, 0, 1);
        PutRecord(names, "..\\..\\..\\..\\..\\escape6.txt", 0, 0, 0, 1);
        PutRecord(names, "x\\..", 0, 0, 0, 1);
        PutRecord(names, "fine..txt", 0, 0, 0, 2);
        PutEnd(names);
        Append(names, Text("123"));
        Append(names, kFiveA);
        Append(names, Text("567ok"));
        std::string leftOut = "Left out entries that cannot be written safely: \r\n" + output;
        for (std::string name : std::vector<std::string>{
                 "..\\escape1.txt", "\\escape2.txt", "C:escape3.txt", "a\\..\\..\\escape4.txt",
                 std::string(dir / "escape5.txt"), "..\\..\\..\\..\\..\\escape6.txt", "x\\.."}) {
            std::replace(name.begin(), name.end(), '/', '\\');
            leftOut += "\r\n" + name + " (its name leads out of the folder)";
        }
        cases.push_back({"names leading out are skipped, named in one box, the data after them "
                         "still found",
                         names,
                         true,
                         {leftOut},
                         Files({{"fine..txt", "ok"}})});
    }
    {
        // The header files' names, in any case and spelling of the root, are left out: the
        // folder's header files hold the archive's own texts.
        Bytes archive;
        PutRecord(archive, "", kHeaderExtensionMethod, 0, 0, 0);
        Append(archive, Text(std::string("prefix\0x\\y\0\0", 12)));
        PutRecord(archive, "$PBOPREFIX$", 0, 0, 0, 1);
        PutRecord(archive, ".\\$pboheader$", 0, 0, 0, 1);
        PutRecord(archive, "sub\\$PBOPREFIX$", 0, 0, 0, 1);
        PutEnd(archive);
        Append(archive, Text("abc"));
        cases.push_back({"entries named like the header files",
                         archive,
                         true,
                         {"Left out entries that cannot be written safely: \r\n" + output +
                          "\r\n$PBOPREFIX$ (its name is kept for the header texts)"
                          "\r\n.\\$pboheader$ (its name is kept for the header texts)"},
                         Files({{"$PBOPREFIX$", "x\\y\n"}, {"sub/$PBOPREFIX$", "c"}})});
    }
    {
        // Names are cut to 255 bytes: a 300-byte level becomes a 253-byte one under "d". The
        // many levels fill the path up to its longest.
        const std::string level(255, 'L');
        std::string deep, deepNative;
        while (output.size() + deep.size() + 6 <= kMaxPathLength) {
            deep += "n\\";
            deepNative += "n/";
        }
        cases.push_back(
            {"names of the longest level and of many levels",
             StoredArchive({{level, "1"}, {"d\\" + std::string(300, 'm'), "2"}, {deep + "f", "3"}}),
             true,
             {},
             Files({{level, "1"}, {"d/" + std::string(253, 'm'), "2"}, {deepNative + "f", "3"}})});
        // Past the longest path a folder may be given, the entry's file cannot be made.
        const std::string tooDeep = deep + "level\\level\\";
        cases.push_back({"a whole path longer than paths may be",
                         StoredArchive({{"first.txt", "1"}, {tooDeep + "f.txt", "2"}}),
                         false,
                         {Abort("Cann't create file", output + "\\" + tooDeep + "f.txt")},
                         Files({{"first.txt", "1"}})});
    }
    {
        Bytes many;
        for (int i = 0; i < 10'000; ++i)
            PutRecord(many, "..\\f" + std::to_string(i), 0, 0, 0, 0);
        PutEnd(many);
        cases.push_back({"more than 9,999 entries writes and deletes nothing",
                         many,
                         false,
                         {"Too many entries in archive: \r\n" + archive +
                          "\r\nAn archive holds at most 9999 entries."},
                         Files({{"old.txt", "old"}}),
                         [&] { WriteText(native + "/old.txt", "old"); }});
    }
    {
        Bytes lies;
        PutRecord(lies, "negative.bin", 0, 0, 0, -5);
        PutRecord(lies, "ok.txt", 0, 0, 0, 2);
        PutRecord(lies, "huge.bin", 0, 0, 0, 0x7FFFFFFF);
        PutEnd(lies);
        Append(lies, Text("oktiny"));
        cases.push_back({"a data size far beyond the file",
                         lies,
                         false,
                         {Abort("Archive ends inside the data of huge.bin", archive)},
                         Files({{"negative.bin", ""}, {"ok.txt", "ok"}, {"huge.bin", "tiny"}})});
        cases.push_back({"an original size far beyond what the stream holds",
                         OneCompressed("claims.bin", 0x7FFFFFFF, {0xFF, 'a', 'b'}),
                         false,
                         {Abort("Archive ends inside the data of claims.bin", archive)},
                         Files({{"claims.bin", "ab"}})});
        // Groups of eight references of 18 bytes each: the most output per input byte.
        Bytes bomb;
        for (int group = 0; group < 12'000; ++group) {
            bomb.push_back(0x00);
            for (int i = 0; i < 8; ++i) {
                bomb.push_back(0x01);
                bomb.push_back(0x0F);
            }
        }
        const std::size_t bombInput = bomb.size();
        cases.push_back({"a stream that repeats one byte as far as its size claims",
                         OneCompressed("bomb.bin", 0x7FFFFFFF, bomb),
                         false,
                         {Abort("Archive ends inside the data of bomb.bin", archive)},
                         {},
                         {},
                         [bombInput](const std::string& folder) {
                             EXPECT_EQ(fs::file_size(folder + "/bomb.bin"), bombInput / 17 * 144);
                         }});
    }
    // A damaged stream says nothing sure of where its block ends: its dataSize does, and the
    // entries after it are found from there, or not at all.
    cases.push_back(
        {"a reference of distance 0, the block's end given by its size",
         DamagedThenSound("zero.bin", 10, {0x01, 'a', 0x00, 0x00, 'x', 'x', 0xD2, 0x04, 0x00, 0x00},
                          10),
         true,
         {CrcBox("zero.bin", "1234", "97")},
         Files({{"zero.bin", "a"}, {"after.txt", "fine"}, {"five.txt", "aaaaa"}})});
    cases.push_back(
        {"a changed flag byte: the stream runs on past its block",
         DamagedThenSound("flip.bin", 5, WithFlags(kFiveA, 0x07), 9),
         true,
         {CrcBox("flip.bin", "485", "260")},
         Files({{"flip.bin", "aa\x02  "}, {"after.txt", "fine"}, {"five.txt", "aaaaa"}})});
    cases.push_back(
        {"a changed flag byte: the stream ends before its block does",
         DamagedThenSound("flip.bin", 5, WithFlags(kFiveA, 0x02), 9),
         true,
         {CrcBox("flip.bin", "485", "130")},
         Files({{"flip.bin", "    \x02"}, {"after.txt", "fine"}, {"five.txt", "aaaaa"}})});
    cases.push_back({"a reference of distance 0 in a block too short for its checksum",
                     DamagedThenSound("zero.bin", 10, {0x00, 0x00, 0x00}, 3),
                     false,
                     {Abort("Cann't find the end of the damaged data of zero.bin", archive)},
                     {}});
    cases.push_back({"a reference past the entry's size",
                     OneCompressed("past.bin", 4, {0x00, 0x01, 0x0F, 0x80, 0x00, 0x00, 0x00}),
                     true,
                     {CrcBox("past.bin", "128", "128")},
                     Files({{"past.bin", "    "}})});
    cases.push_back(
        {"links left in an old output folder are removed, not followed",
         StoredArchive({{"f.txt", "new"}, {"evil\\new.txt", "new"}, {"old\\deep\\x.txt", "x"}}),
         true,
         {},
         Files({{"f.txt", "new"}, {"evil/new.txt", "new"}, {"old/deep/x.txt", "x"}}),
         [&] {
             fs::create_directories(native + "/old");
             fs::create_symlink(dir / "outside/keep.txt", native + "/f.txt");
             fs::create_directory_symlink(dir / "outside", native + "/evil");
             fs::create_directory_symlink(dir / "a/b", native + "/old/deep");
         }});
    cases.push_back({"an old output folder that is itself a link",
                     StoredArchive({{"keep.txt", "new"}}),
                     true,
                     {},
                     Files({{"keep.txt", "new"}}),
                     [&] { fs::create_directory_symlink(dir / "outside", native); }});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(native);
        if (c.arrange) c.arrange();
        WriteBytes(archive, c.archive);
        const TreeSnapshot outside = SnapshotOf(dir.path, {native});

        const ChildUnpack run = UnpackInChild(archive, destination);
        ASSERT_TRUE(run.finished) << "killed: it did not end within its time";
        EXPECT_EQ(run.result, c.result);
        EXPECT_EQ(run.boxes, c.boxes);
        EXPECT_EQ(SnapshotOf(dir.path, {native}), outside);
        EXPECT_FALSE(fs::is_symlink(native));
        if (c.check)
            c.check(native);
        else
            EXPECT_EQ(TreeOf(native), c.output);
        if (kMeasuresMemory) {
            const long bound = long(c.archive.size() * 4 / 1024) + 64 * 1024;
            EXPECT_LT(run.peakKilobytes, bound);
        }
    }
}
