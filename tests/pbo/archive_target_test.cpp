// How a packed archive takes its name: the backup rule, the clean-up after a failure, and the
// replace by rename, in both sequences.
#include <gtest/gtest.h>

#include <cstdio>

#include "pbo/archive_target.h"
#include "pbo/core/entry_table.h"
#include "pbo/core/header_files.h"
#include "pbo/operations.h"
#include "support.h"
#include "support/codec_threads.h"

using namespace pbo;

namespace {

struct ArchiveTargetTest : ::testing::Test {
    void SetUp() override {
        WriteText(dir / "src/one.txt", "1");
        WriteText(dir / "src/two.txt", "22");
        fs::create_directories(dir / "dest");
    }
    bool Pack(PackKind kind, const PackOptions& options) {
        report = RecordingReport();
        return PackFolder(report, dir / "src", dir / "dest", kind, options);
    }
    std::set<std::string> DestNames() const {
        std::set<std::string> names;
        for (const auto& item : fs::directory_iterator(dir / "dest"))
            names.insert(item.path().filename().string());
        return names;
    }

    Scratch dir;
    Report report;
};

const PackKind kBothKinds[] = {PackKind::stored, PackKind::compressed};

std::string g_source;
void (*g_meanwhile)() = nullptr;

// After the first file's progress, runs what another process does meanwhile and makes the
// pack fail: every source file grows.
void FailOnFirstProgress(const Sent& sent) {
    if (sent.message != PBM_SETPOS || sent.wParam == 0 || g_source.empty()) return;
    if (g_meanwhile) g_meanwhile();
    for (const auto& item : fs::directory_iterator(g_source))
        WriteText(item.path().string(), "grown since the walk");
    g_source.clear();
}

std::string g_dest;
void AnotherPackFinishes() {
    WriteText(g_dest + "/other.pbo", "another process's archive");
    fs::rename(g_dest + "/other.pbo", g_dest + "/src.pbo");
}

} // namespace

TEST_F(ArchiveTargetTest, WholeArchivesEndWhereTheirTableSays) {
    Bytes stored = StoredArchive({{"a.txt", "abc"}, {"b.txt", ""}});
    Bytes hashed = stored;
    hashed.resize(hashed.size() + kArchiveHashSize); // no header: the hash is not allowed
    Bytes cut(stored.begin(), stored.end() - 1);
    Bytes longer = stored;
    longer.push_back(0);
    struct Case {
        const char* what;
        Bytes bytes;
        bool whole;
    };
    const Case cases[] = {{"stored", stored, true},
                          {"end-of-table record alone", Bytes(kEndOfTableSize, 0), true},
                          {"data cut short", cut, false},
                          {"a byte after the data", longer, false},
                          {"a hash without header", hashed, false},
                          {"table cut short", Bytes(stored.begin(), stored.begin() + 10), false},
                          {"text", Text("old archive"), false},
                          {"empty", {}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(dir / "a.pbo", c.bytes);
        EXPECT_EQ(IsWholeArchive(dir / "a.pbo"), c.whole);
    }
    EXPECT_FALSE(IsWholeArchive(dir / "missing.pbo"));
    // With header texts, the archive this library writes, hash included.
    WriteText(dir / "src/" + kPrefixFileName, "x\\y");
    ASSERT_TRUE(Pack(PackKind::stored, {}));
    EXPECT_TRUE(IsWholeArchive(dir / "dest/src.pbo"));
}

TEST_F(ArchiveTargetTest, ABackupIsOnlyReplacedByAWholeArchive) {
    const Bytes whole = StoredArchive({{"old.txt", "old"}});
    struct Case {
        const char* what;
        Bytes archive;
        bool backupThere;
        std::string backupAfter; // "" for the archive that was there
    };
    const Case cases[] = {
        {"whole, over a backup", whole, true, ""},
        {"damaged, over a backup", Bytes(whole.begin(), whole.end() - 1), true, "older backup"},
        {"damaged, no backup yet", Text("half an archive"), false, ""}};
    for (bool byRename : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (byRename ? ", by rename" : ", in place"));
            fs::remove(dir / "dest/src.pbo.bak");
            WriteBytes(dir / "dest/src.pbo", c.archive);
            if (c.backupThere) WriteText(dir / "dest/src.pbo.bak", "older backup");
            ASSERT_TRUE(Pack(PackKind::stored, {.replaceByRename = byRename}));
            EXPECT_TRUE(BoxTexts().empty());
            EXPECT_TRUE(IsWholeArchive(dir / "dest/src.pbo"));
            EXPECT_EQ(ReadBytes(dir / "dest/src.pbo.bak"),
                      c.backupAfter.empty() ? c.archive : Text(c.backupAfter));
            EXPECT_EQ(DestNames(), (std::set<std::string>{"src.pbo", "src.pbo.bak"}));
        }
    }
}

TEST_F(ArchiveTargetTest, AFailedPackLeavesTheOldArchiveUnderItsName) {
    const CodecThreadsFor oneThread(1); // the files are read after the change, not ahead of it
    for (bool byRename : {false, true}) {
        for (PackKind kind : kBothKinds) {
            SCOPED_TRACE(byRename ? "by rename" : "in place");
            WriteText(dir / "src/one.txt", "1");
            WriteText(dir / "src/two.txt", "22");
            const Bytes old = StoredArchive({{"old.txt", "old"}});
            WriteBytes(dir / "dest/src.pbo", old);
            WriteText(dir / "dest/src.pbo.bak", "older backup");
            std::vector<std::string> told;
            PackOptions options{.replaceByRename = byRename, .temporaryFile = [&](const char* p) {
                                    told.push_back(p ? p : "(none)");
                                }};
            g_source = dir / "src";
            g_meanwhile = nullptr;
            report = RecordingReport();
            TheRecorder().onSend = FailOnFirstProgress;
            EXPECT_FALSE(PackFolder(report, dir / "src", dir / "dest", kind, options));
            ASSERT_EQ(BoxTexts().size(), 1u);
            EXPECT_EQ(BoxTexts()[0].rfind("File has changed since it was listed", 0), 0u);
            EXPECT_EQ(ReadBytes(dir / "dest/src.pbo"), old);
            // By rename the backup is never touched; in place, the old archive was the backup
            // for a while, the one before it deleted, as the exports' sequence has it.
            if (byRename) {
                EXPECT_EQ(ReadText(dir / "dest/src.pbo.bak"), "older backup");
            }
            EXPECT_EQ(DestNames().count("src.pbo"), 1u);
            EXPECT_LE(DestNames().size(), 2u) << "a temporary file is left";
            if (byRename) {
                ASSERT_EQ(told.size(), 2u);
                EXPECT_EQ(told[0].rfind(dir / "dest" + "\\src.pbo.~", 0), 0u) << told[0];
                EXPECT_EQ(told[1], "(none)");
            } else {
                EXPECT_TRUE(told.empty());
            }
        }
    }
}

TEST_F(ArchiveTargetTest, TheCleanUpLeavesAnotherProcesssArchiveAlone) {
    for (bool byRename : {false, true}) {
        SCOPED_TRACE(byRename ? "by rename" : "in place");
        WriteText(dir / "src/one.txt", "1");
        WriteText(dir / "src/two.txt", "22");
        WriteBytes(dir / "dest/src.pbo", StoredArchive({{"old.txt", "old"}}));
        g_source = dir / "src";
        g_dest = dir / "dest";
        g_meanwhile = AnotherPackFinishes;
        report = RecordingReport();
        TheRecorder().onSend = FailOnFirstProgress;
        EXPECT_FALSE(PackFolder(report, dir / "src", dir / "dest", PackKind::stored,
                                {.replaceByRename = byRename}));
        EXPECT_EQ(ReadText(dir / "dest/src.pbo"), "another process's archive");
        if (!byRename) { // the old archive stays the backup: its name is taken
            EXPECT_EQ(ReadBytes(dir / "dest/src.pbo.bak"), StoredArchive({{"old.txt", "old"}}));
        }
        fs::remove(dir / "dest/src.pbo.bak");
    }
    g_meanwhile = nullptr;
}

TEST_F(ArchiveTargetTest, ByRenameWithoutBackupOnlyTheNameChanges) {
    WriteText(dir / "dest/src.pbo", "old archive");
    WriteText(dir / "dest/src.pbo.bak", "older backup");
    ASSERT_TRUE(Pack(PackKind::compressed, {.replaceByRename = true, .keepBackup = false}));
    EXPECT_TRUE(IsWholeArchive(dir / "dest/src.pbo"));
    EXPECT_EQ(ReadText(dir / "dest/src.pbo.bak"), "older backup");
    EXPECT_EQ(DestNames(), (std::set<std::string>{"src.pbo", "src.pbo.bak"}));
}
