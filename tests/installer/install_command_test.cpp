// The Install command end to end in the real main window: the successful patch, the
// cancelled choice, each numbered error provoked for real, and a chosen file with another
// name.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "install_session.h"
#include "installer/install_command.h"
#include "installer/texts.h"
#include "installer/work_area.h"
#include "resources/resource_files.h"
#include "support/archive_writer.h"
#include "support/scratch.h"
#include "support/small_disk.h"
#include "support/tree_snapshot.h"

namespace fs = std::filesystem;
using namespace installer;

namespace {

const std::string kName = "Brannock_Scripts.pbo";

std::string Native(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::string Patch() {
    return resources::ResourceToString(nullptr, "PATCH1", "RCDATA1");
}

// The time stamp of the hand-made archives' entries: 2005-07-07 12:00 UTC.
constexpr int32_t kPacked = 1120737600;

const std::vector<ArchiveEntry> kAddon = {
    {"config.cpp", "class CfgPatches { class Brannock_Scripts { version = \"1.00\"; }; };\r\n"},
    {"scripts\\init.sqf", "BRN_ready = true;\r\nBRN_patrols = [];\r\n", true},
    {"scripts\\ai\\medic_loop.sqf", std::string(300, 'm') + "\r\nsleep 8;\r\n", true},
    {"data\\crate_co.paa", std::string("BRNTEX\0\1", 8) + std::string(200, '\x7f')},
    {"empty.txt", ""},
};

std::vector<std::string> SuccessStatuses(const std::string& name) {
    return {"Status: Extracting resources",
            "Status: Unpacking " + name,
            "Status: Copying files",
            "Status: Packing " + name,
            "Status: Successfully patched: " + name,
            "Status: Deleting temporary files",
            "Status: Done"};
}

std::string CodeText(int code) {
    std::string text = "Error occured during patching. Errorcode=" + std::to_string(code);
    if (code > 1) text += "\r\nFile not patched: " + kName;
    return text;
}

class InstallCommandTest : public ::testing::Test {
  public:
    void SetUp() override {
        RecordFolders();
        ASSERT_TRUE(Folders().temp[0] && Folders().system[0]);
        addons = scratch / "addons";
        fs::create_directories(addons);
        archive = addons + "/" + kName;
        original = TextOf(ArchiveOf(kAddon, kPacked));
        WriteText(archive, original);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(Native(LibraryPath()), ignored);
        fs::remove_all(Native(ExtractFolder()), ignored);
        fs::remove_all(Native(UnpackDestination()), ignored);
    }
    void ExpectWorkAreaGone() {
        EXPECT_FALSE(fs::exists(Native(ExtractFolder())));
        EXPECT_FALSE(fs::exists(Native(UnpackDestination())));
    }
    void ExpectIdleAgain(const SessionResult& r) {
        EXPECT_EQ(r.lastStatus, "Status: Done");
        EXPECT_FALSE(r.lastStatusEnabled);
        EXPECT_FALSE(r.lastPercentEnabled);
    }

    Scratch scratch;
    std::string addons, archive, original;
};

TEST_F(InstallCommandTest, StartsIdleAndIgnoresEnterAndEsc) {
    SessionScript script;
    script.install = false;
    script.keysFirst = {VK_RETURN, VK_ESCAPE};
    const SessionResult r = RunMainWindow(script);
    EXPECT_EQ(r.firstStatus, "Status: Idle");
    EXPECT_EQ(r.firstPercent, "0 %");
    EXPECT_FALSE(r.firstStatusEnabled);
    EXPECT_FALSE(r.firstPercentEnabled);
    EXPECT_EQ(r.firstPosition, 0);
    EXPECT_EQ(r.bannerSize.cx, 353); // the banner bitmap 104 fills the picture control
    EXPECT_EQ(r.bannerSize.cy, 129);
    EXPECT_TRUE(r.stillOpenAfterKeys);
    EXPECT_EQ(r.lastStatus, "Status: Idle");
    EXPECT_TRUE(r.boxes.empty());
}

TEST_F(InstallCommandTest, PatchesAnArchiveOfStoredAndCompressedEntries) {
    // An older library file in the system folder is replaced.
    fs::create_directories(Native(Folders().system));
    WriteText(Native(LibraryPath()), std::string(1 << 20, 'o'));
    SessionScript script;
    script.choose = archive;
    script.clickInstallAgain = true; // arrives during the run and is ignored
    const SessionResult r = RunMainWindow(script);

    EXPECT_EQ(r.statuses, SuccessStatuses(kName));
    EXPECT_TRUE(r.boxes.empty()) << r.boxes[0].caption << ": " << r.boxes[0].text;
    EXPECT_EQ(r.openFileDialogs, 1);
    ExpectIdleAgain(r);
    EXPECT_EQ(r.lastPosition, 1000); // the library's last update stays
    EXPECT_EQ(r.lastPercent, "100 %");

    EXPECT_EQ(ReadText(archive + ".bak"), original);
    std::map<std::string, std::string> expected;
    for (const ArchiveEntry& e : kAddon)
        expected[e.name] = e.data;
    expected["config.cpp"] = Patch();
    ASSERT_EQ(Patch().size(), 32382u);
    EXPECT_EQ(StoredEntriesOf(ReadText(archive)), expected);
    ExpectWorkAreaGone();
    EXPECT_EQ(ReadText(Native(LibraryPath())),
              resources::ResourceToString(nullptr, "velkor", "DLL"));
}

// A real add-on keeps its header texts, its entry order and a correct hash through the patch.
TEST_F(InstallCommandTest, PatchKeepsHeaderTextsOrderAndHash) {
    const std::vector<std::string> texts = {"prefix", "x\\brannock\\addons\\scripts", "version",
                                            "1.4"};
    const std::vector<ArchiveEntry> sorted = {
        {"config.cpp", "class CfgPatches {};\r\n"},
        {"Data\\crate_co.paa", std::string(200, '\x7f')},
        {"empty.txt", ""},
        {"scripts\\AI\\medic_loop.sqf", std::string(300, 'm'), true},
        {"scripts\\init.sqf", "#include \"\\x\\brannock\\addons\\main.hpp\"\r\n"},
    };
    original = TextOf(AddonArchive(texts, sorted, kPacked));
    WriteText(archive, original);
    SessionScript script;
    script.choose = archive;
    const SessionResult r = RunMainWindow(script);
    EXPECT_EQ(r.statuses, SuccessStatuses(kName));
    EXPECT_TRUE(r.boxes.empty()) << r.boxes[0].caption << ": " << r.boxes[0].text;
    EXPECT_EQ(ReadText(archive + ".bak"), original);

    const std::string patched = ReadText(archive);
    const auto* bytes = reinterpret_cast<const uint8_t*>(patched.data());
    const pbo::EntryTable table = pbo::ReadEntryTable({bytes, patched.size()});
    EXPECT_EQ(table.headerTexts, texts);
    std::vector<std::string> names;
    for (const pbo::PboEntry& entry : table.entries)
        names.push_back(entry.fileName);
    std::vector<std::string> expectedNames;
    for (const ArchiveEntry& e : sorted)
        expectedNames.push_back(e.name);
    EXPECT_EQ(names, expectedNames);
    ASSERT_GT(patched.size(), pbo::kArchiveHashSize);
    const std::size_t body = patched.size() - pbo::kArchiveHashSize;
    const pbo::Sha1Digest digest = pbo::Sha1Of({bytes, body});
    EXPECT_EQ(patched.substr(body), '\0' + std::string(digest.begin(), digest.end()));
    // Stored entries read back with the header extension in front of the table.
    std::map<std::string, std::string> data =
        StoredEntriesOf(patched.substr(pbo::LayOutHeaderExtension(texts).size()));
    std::map<std::string, std::string> expected;
    for (const ArchiveEntry& e : sorted)
        expected[e.name] = e.data;
    expected["config.cpp"] = Patch();
    EXPECT_EQ(data, expected);
    ExpectWorkAreaGone();
}

// Entries the unpacking leaves out (a name leading out of the folder, one of the header
// files' names) are named in one box before the run ends, and the header texts stay.
TEST_F(InstallCommandTest, EntriesLeftOutAreNamedInOneBox) {
    const std::vector<std::string> texts = {"prefix", "x\\brannock\\addons\\scripts"};
    original = TextOf(AddonArchive(texts,
                                   {{"$PBOPREFIX$", "x\\changed"},
                                    {"..\\up.txt", "outside"},
                                    {"config.cpp", "class CfgPatches {};\r\n"}},
                                   kPacked));
    WriteText(archive, original);
    SessionScript script;
    script.choose = archive;
    const SessionResult r = RunMainWindow(script);
    EXPECT_EQ(r.statuses, SuccessStatuses(kName));
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_EQ(r.boxes[0].caption, "Error has occured");
    EXPECT_EQ(r.boxes[0].text.rfind("Left out entries that cannot be written safely: \r\n", 0), 0u);
    EXPECT_NE(r.boxes[0].text.find("\r\n$PBOPREFIX$ (its name is kept for the header texts)"),
              std::string::npos);
    EXPECT_NE(r.boxes[0].text.find("\r\n..\\up.txt (its name leads out of the folder)"),
              std::string::npos);
    const std::string patched = ReadText(archive);
    const auto* bytes = reinterpret_cast<const uint8_t*>(patched.data());
    EXPECT_EQ(pbo::ReadEntryTable({bytes, patched.size()}).headerTexts, texts);
    ExpectWorkAreaGone();
}

TEST_F(InstallCommandTest, CancelledChoicePatchesNothing) {
    const SessionResult r = RunMainWindow({});
    EXPECT_EQ(r.statuses,
              (std::vector<std::string>{"Status: Extracting resources",
                                        "Status: Deleting temporary files", "Status: Done"}));
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_EQ(r.openFileDialogs, 1);
    ExpectIdleAgain(r);
    EXPECT_EQ(r.lastPosition, 0);
    EXPECT_EQ(ReadText(archive), original);
    EXPECT_FALSE(fs::exists(archive + ".bak"));
    ExpectWorkAreaGone();
}

// Each numbered error, provoked by what really happens on disk.
TEST_F(InstallCommandTest, EachErrorCodeShowsItsBoxAndEndsTheRun) {
    struct Case {
        const char* what;
        int code;
        std::function<void(InstallCommandTest&)> arrange;
        std::string chosenName;     // the file chosen in addons/
        std::string libraryCaption; // the library's own box before the code box, if any
        std::vector<std::string> statuses;
    };
    const std::string unpacking = "Status: Unpacking " + kName;
    const std::vector<Case> cases = {
        {"a folder stands where the library file must be",
         1,
         [](InstallCommandTest&) { fs::create_directories(Native(LibraryPath())); },
         kName,
         "",
         {"Status: Extracting resources", "Status: Done"}},
        {"the archive ends inside its entry table",
         2,
         [](InstallCommandTest& t) { WriteText(t.archive, t.original.substr(0, 30)); },
         kName,
         "Error has occured",
         {"Status: Extracting resources", unpacking, "Status: Deleting temporary files",
          "Status: Done"}},
        {"the archive holds a folder named like the replacement file",
         3,
         [](InstallCommandTest& t) {
             WriteBytes(t.archive, ArchiveOf({{"config.cpp\\note.txt", "a folder"},
                                              {"scripts\\init.sqf", "x = 1;"}},
                                             kPacked));
         },
         kName,
         "",
         {"Status: Extracting resources", unpacking, "Status: Copying files",
          "Status: Deleting temporary files", "Status: Done"}},
        {"a folder stands where the new archive must be written",
         4,
         [](InstallCommandTest& t) {
             WriteText(t.addons + "/Other.pbo", t.original);
             fs::remove(t.archive);
             fs::create_directories(t.archive);
         },
         "Other.pbo",
         "Error has occured",
         {"Status: Extracting resources", unpacking, "Status: Copying files",
          "Status: Packing " + kName, "Status: Deleting temporary files", "Status: Done"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.arrange(*this);
        const std::string chosen = addons + "/" + c.chosenName;
        const std::string before = fs::is_regular_file(chosen) ? ReadText(chosen) : "";

        SessionScript script;
        script.choose = chosen;
        const SessionResult r = RunMainWindow(script);

        EXPECT_EQ(r.statuses, c.statuses);
        ASSERT_FALSE(r.boxes.empty());
        EXPECT_EQ(r.boxes.back().caption, "Error");
        EXPECT_EQ(r.boxes.back().text, CodeText(c.code));
        if (c.libraryCaption.empty()) {
            EXPECT_EQ(r.boxes.size(), 1u);
        } else {
            ASSERT_EQ(r.boxes.size(), 2u);
            EXPECT_EQ(r.boxes[0].caption, c.libraryCaption);
        }
        EXPECT_EQ(r.openFileDialogs, c.code == 1 ? 0 : 1);
        ExpectIdleAgain(r);
        // The user's archive is untouched and has no backup.
        EXPECT_EQ(ReadText(chosen), before);
        EXPECT_FALSE(fs::exists(addons + "/" + kName + ".bak"));
        if (c.code == 1) {
            // Nothing is deleted on this path: the replacement file stays in the work area.
            EXPECT_EQ(ReadText(Native(std::string(Folders().temp) + texts::kReplacementFile)),
                      Patch());
        } else {
            ExpectWorkAreaGone();
        }
    }
}

// Packing fails on the add-on folder itself: the user's archive stays as it was or as its
// backup, never lost, and no half-written archive takes its name.
TEST_F(InstallCommandTest, PackingFaultsKeepTheArchiveOrItsBackup) {
    struct Case {
        const char* what;
        std::size_t diskSize;
        bool readOnly;
        std::string libraryProblem;
    };
    const Case cases[] = {
        {"the add-on folder is full", 16 << 10, false, "Cann't write file: "},
        {"the add-on folder cannot be written", 1 << 20, true, "Cann't make the backup file: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        fs::remove(archive);
        SmallDisk disk(addons, c.diskSize);
        if (!disk.mounted) {
            GTEST_SKIP() << disk.error;
        }
        WriteText(archive, original);
        if (c.readOnly) {
            ASSERT_TRUE(disk.MakeReadOnly());
        }

        SessionScript script;
        script.choose = archive;
        const SessionResult r = RunMainWindow(script);

        EXPECT_EQ(r.statuses, (std::vector<std::string>{
                                  "Status: Extracting resources", "Status: Unpacking " + kName,
                                  "Status: Copying files", "Status: Packing " + kName,
                                  "Status: Deleting temporary files", "Status: Done"}));
        ASSERT_EQ(r.boxes.size(), 2u);
        EXPECT_EQ(r.boxes[0].caption, "Error has occured");
        EXPECT_EQ(r.boxes[0].text.rfind(c.libraryProblem, 0), 0u) << r.boxes[0].text;
        EXPECT_EQ(r.boxes[1].text, CodeText(4));
        ExpectIdleAgain(r);
        // A pack that fails after the backup was made gives the archive its name back.
        EXPECT_EQ(ReadText(archive), original);
        EXPECT_FALSE(fs::exists(archive + ".bak"));
        ExpectWorkAreaGone();
    }
}

TEST_F(InstallCommandTest, EmptyRecordedFolderStopsWithCodeOneBeforeWritingAnything) {
    // Paths built from an empty folder would be relative to the current folder.
    const fs::path current = fs::current_path();
    fs::current_path(scratch.path);
    for (const bool emptyTemp : {true, false}) {
        SCOPED_TRACE(emptyTemp ? "temporary folder" : "system folder");
        const RecordedFolders saved = Folders();
        (emptyTemp ? Folders().temp : Folders().system)[0] = '\0';
        SessionScript script;
        script.choose = archive;
        const SessionResult r = RunMainWindow(script);
        Folders() = saved;

        ASSERT_EQ(r.boxes.size(), 1u);
        EXPECT_EQ(r.boxes[0].text, CodeText(1));
        EXPECT_EQ(r.openFileDialogs, 0);
        EXPECT_EQ(r.statuses,
                  (std::vector<std::string>{"Status: Extracting resources", "Status: Done"}));
        EXPECT_FALSE(fs::exists(Native(std::string(Folders().temp) + texts::kReplacementFile)));
        EXPECT_FALSE(fs::exists(Native(LibraryPath())));
        EXPECT_EQ(ReadText(archive), original);
    }
    // Nothing but the archive's folder is in the current folder.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(scratch.path))
        ++entries;
    EXPECT_EQ(entries, 1u);
    fs::current_path(current);
}

TEST_F(InstallCommandTest, ChosenFileWithAnotherNameGivesANewArchiveOfTheReplacementsOnly) {
    const std::string other = addons + "/Other.pbo";
    WriteText(other, original);
    fs::remove(archive);
    SessionScript script;
    script.choose = other;
    const SessionResult r = RunMainWindow(script);

    EXPECT_EQ(r.statuses, SuccessStatuses(kName));
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_EQ(ReadText(other), original);
    EXPECT_EQ(StoredEntriesOf(ReadText(archive)),
              (std::map<std::string, std::string>{{"config.cpp", Patch()}}));
    EXPECT_FALSE(fs::exists(archive + ".bak"));
    ExpectWorkAreaGone();
}

// A chosen file that packing would replace, found by identity whatever its name: the run stops
// before packing with the code 4 box naming it, and no file of the add-on folder changes.
TEST_F(InstallCommandTest, ChosenFileThatPackingWouldReplaceStopsBeforePacking) {
    struct Case {
        const char* what;
        std::string chosen;   // below addons/
        std::string replaced; // the name the box gives
        std::function<void(InstallCommandTest&)> arrange;
    };
    const Case cases[] = {
        {"the backup of an earlier run", kName + ".bak", kName + ".bak",
         [](InstallCommandTest& t) { fs::rename(t.archive, t.archive + ".bak"); }},
        {"the backup, the archive also there", kName + ".bak", kName + ".bak",
         [](InstallCommandTest& t) { fs::copy_file(t.archive, t.archive + ".bak"); }},
        {"another name of the archive (a hard link)", "Other.pbo", kName,
         [](InstallCommandTest& t) { fs::create_hard_link(t.archive, t.addons + "/Other.pbo"); }},
        {"a link to the archive", "Other.pbo", kName,
         [](InstallCommandTest& t) { fs::create_symlink(t.archive, t.addons + "/Other.pbo"); }},
        {"the archive named so, its backup another name of it", kName, kName + ".bak",
         [](InstallCommandTest& t) { fs::create_hard_link(t.archive, t.archive + ".bak"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        fs::remove_all(addons);
        SetUp();
        c.arrange(*this);
        const TreeSnapshot before = SnapshotOf(addons);
        SessionScript script;
        script.choose = addons + "/" + c.chosen;
        const SessionResult r = RunMainWindow(script);

        EXPECT_EQ(r.statuses,
                  (std::vector<std::string>{"Status: Extracting resources",
                                            "Status: Unpacking " + kName, "Status: Copying files",
                                            "Status: Deleting temporary files", "Status: Done"}));
        ASSERT_EQ(r.boxes.size(), 1u);
        EXPECT_EQ(r.boxes[0].caption, "Error");
        EXPECT_EQ(r.boxes[0].text, CodeText(4) + "\r\nThe chosen file is " + c.replaced +
                                       ", which patching replaces:\r\n" + script.choose);
        EXPECT_EQ(SnapshotOf(addons), before);
        ExpectWorkAreaGone();
    }
}

// While another copy of the program works, its work area is not touched: Install shows the
// code 1 box at once, writes nothing and opens no dialog; once it is free, Install works.
TEST_F(InstallCommandTest, SecondCopyAtWorkGivesCodeOneAndTouchesNothing) {
    const std::string marker = Native(std::string(Folders().temp) + texts::kReplacementFile);
    {
        WorkAreaLock other;
        ASSERT_TRUE(other.Held());
        WriteText(marker, "the other copy's");
        SessionScript script;
        script.choose = archive;
        const SessionResult r = RunMainWindow(script);
        EXPECT_EQ(r.statuses,
                  (std::vector<std::string>{"Status: Extracting resources", "Status: Done"}));
        ASSERT_EQ(r.boxes.size(), 1u);
        EXPECT_EQ(r.boxes[0].text, CodeText(1));
        EXPECT_EQ(r.openFileDialogs, 0);
        EXPECT_EQ(ReadText(marker), "the other copy's");
        EXPECT_FALSE(fs::exists(Native(LibraryPath())));
        EXPECT_EQ(ReadText(archive), original);
        EXPECT_FALSE(WorkAreaLock().Held());
    }
    SessionScript script;
    script.choose = archive;
    EXPECT_EQ(RunMainWindow(script).statuses, SuccessStatuses(kName));
    EXPECT_TRUE(WorkAreaLock().Held()); // the run let it go
}

// On a case-sensitive file system an archive spelled otherwise is not the target: the name
// typed as the target is spelled finds no file, and nothing is unpacked, packed or moved.
TEST_F(InstallCommandTest, ArchiveSpelledOtherwiseIsNotTakenForTheTarget) {
    const std::string lower = addons + "/brannock_scripts.pbo";
    fs::rename(archive, lower);
    SessionScript script;
    script.choose = archive;
    const SessionResult r = RunMainWindow(script);

    EXPECT_EQ(r.statuses,
              (std::vector<std::string>{"Status: Extracting resources",
                                        "Status: Deleting temporary files", "Status: Done"}));
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_EQ(r.boxes[0].caption, "Open");
    EXPECT_EQ(r.boxes[0].text,
              archive + "\r\nFile not found.\r\nPlease verify the correct file name was given.");
    EXPECT_EQ(r.openFileDialogs, 1);
    EXPECT_EQ(ReadText(lower), original);
    EXPECT_FALSE(fs::exists(archive));
    EXPECT_FALSE(fs::exists(archive + ".bak"));
    EXPECT_FALSE(fs::exists(lower + ".bak"));
    ExpectWorkAreaGone();
}

TEST(TargetNames, BaseNameAndFolderTreatEverySeparatorAlike) {
    const struct {
        const char* path;
        const char* base;
        const char* folder;
    } cases[] = {
        {"Brannock_Scripts.pbo", "Brannock_Scripts", ""},
        {"/home/u/addons/Brannock_Scripts.pbo", "/home/u/addons/Brannock_Scripts",
         "/home/u/addons/"},
        {"C:\\game\\addons\\x.tar.pbo", "C:\\game\\addons\\x.tar", "C:\\game\\addons\\"},
        {"D:name.pbo", "D:name", "D:"},
        {"dir.v2/readme", "dir.v2/readme", "dir.v2/"},
        {"noext", "noext", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BaseName(c.path), c.base) << c.path;
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
    }
}

} // namespace
