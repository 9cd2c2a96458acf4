// The program's resources: the files behind them, the embedded table, and writing and
// reading them with ResourceToFile and ResourceToString.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "resources/program_resources.h"
#include "resources/resource_files.h"
#include "resources/resource_ids.h"
#include "support/scratch.h"
#include "support/tree_snapshot.h"
#include "win32.h"

using namespace resources;

namespace {

const std::string kResources = RESOURCES_DIR;

uint32_t Le(const std::string& bytes, size_t at, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

class ProgramResources : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { RegisterBrannockResources(); }
};

TEST(ResourceFilesOnDisk, ReplacementFileIsExactlyItsSizeWithCrLfLineEnds) {
    const std::string text = ReadText(kResources + "/data/config.cpp");
    ASSERT_EQ(text.size(), 32382u);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
        }
        if (text[i] == '\r') {
            ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at " << i;
        }
    }
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_NE(text.find("class CfgPatches"), std::string::npos);
    EXPECT_NE(text.find("class Brannock_Scripts"), std::string::npos);
}

TEST(ResourceFilesOnDisk, ImagesHaveTheirSizesAndDepths) {
    const std::string banner = ReadText(kResources + "/images/banner.bmp");
    ASSERT_GE(banner.size(), 54u);
    EXPECT_EQ(banner.substr(0, 2), "BM");
    EXPECT_EQ(Le(banner, 18, 4), 353u);
    EXPECT_EQ(Le(banner, 22, 4), 129u);
    EXPECT_EQ(Le(banner, 28, 2), 24u);
    EXPECT_EQ(banner.size(), 54u + ((353 * 3 + 3) & ~3) * 129u);

    // Icon: two 32 x 32 images, 16 colours (4 bits) and 256 colours (8 bits).
    const std::string icon = ReadText(kResources + "/images/main.ico");
    ASSERT_GE(icon.size(), 6u + 2 * 16);
    EXPECT_EQ(Le(icon, 2, 2), 1u);
    ASSERT_EQ(Le(icon, 4, 2), 2u);
    for (int i = 0; i < 2; ++i) {
        const size_t entry = 6 + 16 * i;
        EXPECT_EQ(Le(icon, entry, 1), 32u);
        EXPECT_EQ(Le(icon, entry + 1, 1), 32u);
        EXPECT_EQ(Le(icon, entry + 6, 2), i == 0 ? 4u : 8u);
        const uint32_t offset = Le(icon, entry + 12, 4);
        EXPECT_EQ(Le(icon, offset + 14, 2), i == 0 ? 4u : 8u); // the image's own header
        EXPECT_LE(offset + Le(icon, entry + 8, 4), icon.size());
    }

    // Cursor: one 32 x 32 monochrome image with its hot spot at (6, 0).
    const std::string cursor = ReadText(kResources + "/images/link.cur");
    ASSERT_GE(cursor.size(), 6u + 16 + 40);
    EXPECT_EQ(Le(cursor, 2, 2), 2u);
    EXPECT_EQ(Le(cursor, 6, 1), 32u);
    EXPECT_EQ(Le(cursor, 7, 1), 32u);
    EXPECT_EQ(Le(cursor, 10, 2), 6u);
    EXPECT_EQ(Le(cursor, 12, 2), 0u);
    EXPECT_EQ(Le(cursor, Le(cursor, 18, 4) + 14, 2), 1u);
}

// Every listed resource is in the program under its type and name, in any case, holding
// the file's bytes.
TEST_F(ProgramResources, EveryListedFileIsEmbeddedByteForByte) {
    struct Case {
        LPCSTR type;
        LPCSTR name;
        std::string file;
    };
    const Case cases[] = {
        {RT_DIALOG, "main_window", kResources + "/main_window.dlg"},
        {RT_BITMAP, MAKEINTRESOURCEA(104), kResources + "/images/banner.bmp"},
        {RT_GROUP_ICON, "MainIcon", kResources + "/images/main.ico"},
        {RT_GROUP_ICON, MAKEINTRESOURCEA(100), kResources + "/images/main.ico"},
        {RT_GROUP_CURSOR, "LINKCURSOR", kResources + "/images/link.cur"},
        {"rcdata1", "Patch1", kResources + "/data/config.cpp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string expected = ReadText(c.file);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(ResourceToString(nullptr, c.name, c.type), expected);
    }
}

TEST_F(ProgramResources, LibraryResourceIsTheBuiltLibrary) {
    const std::string built = ReadText(std::string(BIN_DIR) + "/" + VELKOR_DLL);
    ASSERT_FALSE(built.empty());
    EXPECT_EQ(ResourceToString(nullptr, "velkor", "DLL"), built);
}

TEST_F(ProgramResources, ResourceToStringOfAnAbsentResourceIsEmpty) {
    EXPECT_EQ(ResourceToString(nullptr, "NO_SUCH_NAME", "RCDATA1"), "");
    EXPECT_EQ(ResourceToString(nullptr, "PATCH1", "NO_SUCH_TYPE"), "");
    EXPECT_EQ(ResourceToString(nullptr, MAKEINTRESOURCEA(4321), RT_BITMAP), "");
}

constexpr char kReplacement[] = "extract\\Brannock_Scripts\\config.cpp";

TEST_F(ProgramResources, ResourceToFileCreatesMissingFoldersAndReplacesAFile) {
    Scratch scratch;
    const std::string expected = ReadText(kResources + "/data/config.cpp");
    // The folder itself is made too, with its missing parents.
    const std::string folder = scratch.path + "\\work\\";
    ASSERT_TRUE(ResourceToFile("RCDATA1", "PATCH1", folder.c_str(), kReplacement));
    EXPECT_EQ(ReadText(scratch / "work/extract/Brannock_Scripts/config.cpp"), expected);

    // A longer file of that name is replaced and cut to the resource's size.
    WriteText(scratch / "work/extract/Brannock_Scripts/config.cpp",
              std::string(expected.size() + 5000, 'x'));
    ASSERT_TRUE(ResourceToFile("RCDATA1", "PATCH1", folder.c_str(), kReplacement));
    EXPECT_EQ(ReadText(scratch / "work/extract/Brannock_Scripts/config.cpp"), expected);
}

// The file is replaced by a rename, never written in place: a program that has the old one
// open or mapped (a loaded library) keeps all of it, and nothing else is left in the folder.
TEST_F(ProgramResources, ResourceToFileReplacesByRenameSoTheOldFileStaysWholeForItsUsers) {
    Scratch scratch;
    const std::string file = scratch / "extract/Brannock_Scripts/config.cpp";
    const std::string old(100'000, 'o');
    WriteText(file, old);
    // Mapped as a loaded library is: a file cut in place would fault on the first page read.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    void* mapped = ::mmap(nullptr, old.size(), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    ASSERT_NE(mapped, MAP_FAILED);
    const char* view = static_cast<const char*>(mapped);
    ASSERT_TRUE(ResourceToFile("RCDATA1", "PATCH1", scratch.path.c_str(), kReplacement));
    EXPECT_EQ(std::string(view, old.size()), old);
    ::munmap(mapped, old.size());
    EXPECT_EQ(ReadText(file), ReadText(kResources + "/data/config.cpp"));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(scratch / "extract/Brannock_Scripts"))
        ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST_F(ProgramResources, ResourceToFileFailsWithoutWritingWhenItCannot) {
    Scratch scratch;
    // A file stands where a folder of the path must be.
    WriteText(scratch / "extract", "not a folder");
    EXPECT_FALSE(
        ResourceToFile("RCDATA1", "PATCH1", scratch.path.c_str(), "extract\\B\\config.cpp"));
    EXPECT_EQ(ReadText(scratch / "extract"), "not a folder");

    // A folder stands where the file must be.
    std::filesystem::create_directories(scratch / "taken/config.cpp");
    EXPECT_FALSE(ResourceToFile("RCDATA1", "PATCH1", scratch.path.c_str(), "taken\\config.cpp"));

    // The resource is missing: nothing is created.
    EXPECT_FALSE(ResourceToFile("RCDATA1", "NO_SUCH", scratch.path.c_str(), "new\\config.cpp"));
    EXPECT_FALSE(std::filesystem::exists(scratch / "new/config.cpp"));
}

// A link planted below the folder, at the file or at a folder on its way, fails the call and
// nothing is written where it points; the folder itself may be reached through a link.
TEST_F(ProgramResources, ResourceToFileNeverWritesThroughALinkBelowItsFolder) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::string planted; // below the work folder
        bool toFolder;
    };
    const Case cases[] = {
        {"a link at the file", "extract/Brannock_Scripts/config.cpp", false},
        {"a link at the file's folder", "extract/Brannock_Scripts", true},
        {"a link at the first folder", "extract", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch scratch;
        WriteText(scratch / "outside/keep.txt", "the user's");
        WriteText(scratch / "outside/config.cpp", "the user's");
        fs::create_directories(fs::path(scratch / ("work/" + c.planted)).parent_path());
        if (c.toFolder)
            fs::create_directory_symlink(scratch / "outside", scratch / ("work/" + c.planted));
        else
            fs::create_symlink(scratch / "outside/config.cpp", scratch / ("work/" + c.planted));
        const TreeSnapshot before = SnapshotOf(scratch.path);
        EXPECT_FALSE(
            ResourceToFile("RCDATA1", "PATCH1", scratch.Win("work").c_str(), kReplacement));
        EXPECT_EQ(SnapshotOf(scratch.path), before);
    }

    Scratch scratch;
    fs::create_directories(scratch / "real");
    fs::create_directory_symlink(scratch / "real", scratch / "work");
    EXPECT_TRUE(ResourceToFile("RCDATA1", "PATCH1", scratch.Win("work").c_str(), kReplacement));
    EXPECT_EQ(ReadText(scratch / "real/extract/Brannock_Scripts/config.cpp"),
              ReadText(kResources + "/data/config.cpp"));
}

} // namespace
