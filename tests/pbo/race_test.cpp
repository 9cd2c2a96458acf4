// Paths that change under the library while it works: a second process swaps a file or a
// folder of the tree with a link to data outside it, in a loop, while the library packs or
// unpacks. Whatever the timing, nothing outside gets into an archive and nothing lands outside
// the destination; a pack that meets a swapped path fails with the box of a changed file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <stdio.h>

#include <iostream>

#include "fault_support.h"
#include "pbo/delete_tree.h"
#include "pbo/texts.h"
#include "support/codec_threads.h"

using namespace pbo;

namespace {

// A second process that swaps two paths in one step (each keeps a file, a folder or a link
// at every moment), over and over until it is stopped.
class Swapper {
  public:
    Swapper(std::string a, std::string b) : a_(std::move(a)), b_(std::move(b)) {
        child_ = ::fork();
        if (child_ != 0) return;
        for (unsigned round = 0;; ++round) {
            ::renameat2(AT_FDCWD, a_.c_str(), AT_FDCWD, b_.c_str(), RENAME_EXCHANGE);
            if (round % 4 == 0) ::sched_yield();
        }
    }
    // Stops the swapping and puts the two paths back as they were.
    ~Swapper() {
        if (child_ <= 0) return;
        ::kill(child_, SIGKILL);
        int status = 0;
        ::waitpid(child_, &status, 0);
        if (fs::is_symlink(a_) && !fs::is_symlink(b_))
            ::renameat2(AT_FDCWD, a_.c_str(), AT_FDCWD, b_.c_str(), RENAME_EXCHANGE);
    }
    Swapper(const Swapper&) = delete;
    Swapper& operator=(const Swapper&) = delete;

  private:
    std::string a_, b_;
    pid_t child_ = -1;
};

const PackKind kBothKinds[] = {PackKind::stored, PackKind::compressed};
constexpr int kTries = 40;

struct RaceTest : TimeZoneTest {
    void SetUp() override { SetTimeZone("UTC0"); }
    Scratch dir;
};

} // namespace

// The walk lists the tree's own file or folder; by the time it is read a link to outside data
// of the same size may stand at its path. Outside data of the same size never reaches the
// archive: a pack either holds the tree's own files or fails naming the changed path.
TEST_F(RaceTest, PackingNeverReadsThroughALinkSwappedIntoTheTree) {
    struct Case {
        const char* what;
        std::string swapped; // below src/ and swap/
    };
    const Case cases[] = {{"a file", "a.txt"}, {"a folder", "sub"}};
    const std::string inside(4096, 'i');
    const std::string secret(4096, 's');
    WriteText(dir / "src/a.txt", inside);
    WriteText(dir / "src/sub/b.txt", inside);
    WriteText(dir / "src/sub/c.txt", "small");
    WriteText(dir / "src/z.txt", "last");
    WriteText(dir / "outside/a.txt", secret);
    WriteText(dir / "outside/sub/b.txt", secret);
    WriteText(dir / "outside/sub/c.txt", "SMALL");
    fs::create_directories(dir / "swap");
    fs::create_symlink(dir / "outside/a.txt", dir / "swap/a.txt");
    fs::create_directory_symlink(dir / "outside/sub", dir / "swap/sub");
    const std::map<std::string, Bytes> tree = TreeOf(dir / "src");
    const TreeSnapshot outside = SnapshotOf(dir / "outside");

    for (const Case& c : cases) {
        for (PackKind kind : kBothKinds) {
            SCOPED_TRACE(std::string(c.what) +
                         (kind == PackKind::stored ? ", stored" : ", compressed"));
            int whole = 0, changed = 0;
            for (int attempt = 0; attempt < kTries; ++attempt) {
                fs::remove_all(dir / "out");
                fs::create_directories(dir / "out");
                Report report = RecordingReport();
                bool packed;
                {
                    Swapper swapper(dir / ("src/" + c.swapped), dir / ("swap/" + c.swapped));
                    packed = PackFolder(report, dir / "src", dir / "out", kind);
                }
                if (!packed) {
                    ++changed;
                    ASSERT_EQ(BoxTexts().size(), 1u);
                    EXPECT_EQ(BoxTexts()[0].rfind(texts::kFileChanged, 0), 0u) << BoxTexts()[0];
                    continue;
                }
                EXPECT_TRUE(BoxTexts().empty());
                // What was packed is the tree's own, less a link the walk left out.
                Report unpackReport = RecordingReport();
                ASSERT_TRUE(UnpackArchive(unpackReport, dir / "out/src.pbo", dir / "check"));
                for (const auto& [name, bytes] : TreeOf(dir / "check/src")) {
                    ASSERT_TRUE(tree.contains(name)) << name;
                    EXPECT_EQ(bytes, tree.at(name)) << name;
                }
                fs::remove_all(dir / "check");
                ++whole;
            }
            std::cout << "[ figures  ] " << c.what << ", "
                      << (kind == PackKind::stored ? "stored" : "compressed") << ": " << kTries
                      << " packs, " << changed << " stopped at a changed path, " << whole
                      << " whole\n";
            EXPECT_EQ(TreeOf(dir / "src"), tree);
            EXPECT_EQ(SnapshotOf(dir / "outside"), outside);
        }
    }
}

// A folder the unpacker made, or its output folder itself, is swapped with a link to an outside
// folder while the entries and the header file are written. Every file lands in a folder the
// unpacker made or found below its output folder; the outside folder stays as it was.
TEST_F(RaceTest, UnpackingNeverWritesThroughALinkSwappedIntoTheDestination) {
    struct Case {
        const char* what;
        std::string swapped; // below dest/ and swap/
    };
    const Case cases[] = {{"a folder of the output", "arc/sub"}, {"the output folder", "arc"}};
    for (int index = 0; index < 200; ++index)
        WriteText(dir / ("arc/sub/f" + std::to_string(index) + ".txt"),
                  "entry " + std::to_string(index) + std::string(300, 'x'));
    WriteText(dir / "arc/sub/deeper/last.txt", "last");
    WriteText(dir / "arc/$PBOPREFIX$", "x\\race\\arc");
    for (PackKind kind : kBothKinds) {
        fs::create_directories(dir / (kind == PackKind::stored ? "stored" : "compressed"));
        Report report = RecordingReport();
        ASSERT_TRUE(PackFolder(report, dir / "arc",
                               dir / (kind == PackKind::stored ? "stored" : "compressed"), kind));
    }
    WriteText(dir / "outside/keep.txt", "the user's");
    WriteText(dir / "outside/$PBOPREFIX$", "the user's");
    const TreeSnapshot outside = SnapshotOf(dir / "outside");

    for (const Case& c : cases) {
        for (PackKind kind : kBothKinds) {
            const std::string archive =
                dir / (kind == PackKind::stored ? "stored/arc.pbo" : "compressed/arc.pbo");
            SCOPED_TRACE(std::string(c.what) +
                         (kind == PackKind::stored ? ", stored" : ", compressed"));
            int whole = 0, stopped = 0;
            for (int attempt = 0; attempt < kTries; ++attempt) {
                fs::remove_all(dir / "dest");
                fs::remove_all(dir / "swap");
                fs::create_directories(fs::path(dir / ("swap/" + c.swapped)).parent_path());
                fs::create_directory_symlink(dir / "outside", dir / ("swap/" + c.swapped));
                fs::create_directories(dir / "dest");
                Report report = RecordingReport();
                bool unpacked;
                {
                    Swapper swapper(dir / ("dest/" + c.swapped), dir / ("swap/" + c.swapped));
                    unpacked = UnpackArchive(report, archive, dir / "dest");
                }
                ++(unpacked ? whole : stopped);
                if (!unpacked) {
                    EXPECT_EQ(BoxTexts().size(), 1u);
                }
                ASSERT_EQ(SnapshotOf(dir / "outside"), outside) << "attempt " << attempt;
            }
            std::cout << "[ figures  ] " << c.what << ", "
                      << (kind == PackKind::stored ? "stored" : "compressed") << ": " << kTries
                      << " unpacks, " << stopped << " stopped at a link, " << whole << " whole\n";
        }
    }
}

// The old output folder is deleted while one of its folders is swapped with a link to an outside
// folder: the link goes, or the folder, never what the link points at.
TEST_F(RaceTest, DeletingTheOldOutputFolderNeverFollowsALinkSwappedIntoIt) {
    for (int index = 0; index < 50; ++index)
        WriteText(dir / ("outside/f" + std::to_string(index) + ".txt"), "the user's");
    const TreeSnapshot outside = SnapshotOf(dir / "outside");
    fs::create_directories(dir / "swap");
    int gone = 0;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        fs::remove_all(dir / "old");
        fs::remove_all(dir / "swap/sub");
        fs::create_directory_symlink(dir / "outside", dir / "swap/sub");
        for (int index = 0; index < 300; ++index)
            WriteText(dir / ("old/sub/f" + std::to_string(index) + ".txt"), "old");
        {
            Swapper swapper(dir / "old/sub", dir / "swap/sub");
            DeleteFolderTree(dir / "old");
        }
        gone += !fs::exists(dir / "old");
        ASSERT_EQ(SnapshotOf(dir / "outside"), outside) << "attempt " << attempt;
    }
    std::cout << "[ figures  ] " << kTries << " deletions, " << gone << " removed the whole tree\n";
}
