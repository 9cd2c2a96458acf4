// The shell's silent folder copy and delete as the Install command uses them.
#include <gtest/gtest.h>

#include <filesystem>

#include "installer/work_area.h"
#include "support/scratch.h"

namespace fs = std::filesystem;
using namespace installer;

namespace {

TEST(WorkArea, CopyMergesIntoTheFolderAndReplacesFilesOfTheSameName) {
    Scratch scratch;
    fs::create_directories(scratch / "extract/B");
    WriteText(scratch / "extract/B/config.cpp", "new config");
    fs::create_directories(scratch / "unpack/B/scripts");
    WriteText(scratch / "unpack/B/config.cpp", "old config, longer than the new one");
    WriteText(scratch / "unpack/B/scripts/init.sqf", "init");

    ASSERT_TRUE(ShellCopyFolder((scratch.path + "\\extract\\B").c_str(),
                                (scratch.path + "\\unpack").c_str()));
    EXPECT_EQ(ReadText(scratch / "unpack/B/config.cpp"), "new config");
    EXPECT_EQ(ReadText(scratch / "unpack/B/scripts/init.sqf"), "init");
    EXPECT_EQ(ReadText(scratch / "extract/B/config.cpp"), "new config");
}

TEST(WorkArea, CopyFailsForAMissingSourceOrAPathTooLongForTheList) {
    Scratch scratch;
    fs::create_directories(scratch / "unpack");
    EXPECT_FALSE(ShellCopyFolder((scratch / "missing").c_str(), (scratch / "unpack").c_str()));
    const std::string tooLong = scratch.path + "/" + std::string(1100, 'a');
    EXPECT_FALSE(ShellCopyFolder(tooLong.c_str(), (scratch / "unpack").c_str()));
}

TEST(WorkArea, DeleteRemovesATreeAndIgnoresAMissingFolder) {
    Scratch scratch;
    fs::create_directories(scratch / "unpack/B/scripts/ai");
    WriteText(scratch / "unpack/B/scripts/ai/medic.sqf", "x");
    WriteText(scratch / "unpack/B/config.cpp", "y");
    ShellDeleteFolder((scratch.path + "\\unpack").c_str());
    EXPECT_FALSE(fs::exists(scratch / "unpack"));
    ShellDeleteFolder((scratch.path + "\\unpack").c_str());
    EXPECT_TRUE(fs::exists(scratch.path));
}

} // namespace
