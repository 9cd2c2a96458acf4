// The shell's copy, delete and open.
#include "support/scratch.h"

#include "win32.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The list form: each name followed by a zero, the list closed by a further zero.
std::string List(std::initializer_list<std::string> names) {
    // std::string counts its zeros as characters, so List({"/a"}) is four bytes long: the slash,
    // the a, the zero that ends the name and the zero that ends the list.
    std::string list;
    for (const std::string& name : names)
        list += name + '\0';
    return list + '\0';
}

// Hands back the raw result of SHFileOperationA, where 0 means success. The lists are often
// temporaries of the calling expression; they live until that expression ends, so the pointers
// stored in op stay good during the call.
int Shell(UINT operation, const std::string& from, const std::string& to = std::string(2, '\0')) {
    SHFILEOPSTRUCTA op = {};
    op.wFunc = operation;
    op.pFrom = from.c_str();
    // A delete has no destination, so it passes null here and the default value of `to` goes
    // unused.
    op.pTo = operation == FO_COPY ? to.c_str() : nullptr;
    // Without these flags the call could put up a progress window, a question or an error box, and
    // the test would wait for a user.
    op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
    return SHFileOperationA(&op);
}

// Uses lstat, not stat, so a link is judged by itself and not by its target: a dangling link
// exists, and a deleted link is gone even though its target is still there.
bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// extract/Mod: config.cpp and sub/n.txt; unpack/Mod: an old config.cpp and other.txt.
void MakeWorkArea(const Scratch& s) {
    // Parents come before their children in the list, because mkdir makes one level at a time.
    for (const char* folder : {"extract", "extract/Mod", "extract/Mod/sub", "unpack", "unpack/Mod"})
        mkdir((s / folder).c_str(), 0755);
    WriteText(s / "extract/Mod/config.cpp", "new config");
    WriteText(s / "extract/Mod/sub/n.txt", "nested");
    // The old text is longer than the new one, so a copy that overwrote the file without cutting
    // it would leave a tail and fail the comparison.
    WriteText(s / "unpack/Mod/config.cpp", "old config, longer than the new one");
    WriteText(s / "unpack/Mod/other.txt", "untouched");
}

TEST(ShellCopy, MergesIntoTheFolderOfTheSameNameAndReplacesFiles) {
    Scratch s;
    MakeWorkArea(s);
    // The access time is left alone by UTIME_OMIT; the modification time becomes 2005-07-07
    // 12:00:00 UTC, far enough from now that a freshly stamped copy can't match by chance.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1120737600, 0}};
    utimensat(AT_FDCWD, (s / "extract/Mod/config.cpp").c_str(), times, 0);
    // unpack exists, so the source lands inside it as unpack/Mod, where a folder of that name
    // already waits.
    EXPECT_EQ(Shell(FO_COPY, List({s.Win("extract\\Mod")}), List({s.Win("unpack")})), 0);
    EXPECT_EQ(ReadText(s / "unpack/Mod/config.cpp"), "new config");
    EXPECT_EQ(ReadText(s / "unpack/Mod/other.txt"), "untouched");
    EXPECT_EQ(ReadText(s / "unpack/Mod/sub/n.txt"), "nested");
    struct stat info;
    // An ASSERT, because the next check reads info, which is only filled when stat succeeds.
    ASSERT_EQ(stat((s / "unpack/Mod/config.cpp").c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 1120737600); // the copy keeps its time

    // A file goes into the folder; a folder into a missing name becomes that name.
    EXPECT_EQ(Shell(FO_COPY, List({s.Win("extract\\Mod\\sub\\n.txt")}), List({s.Win("unpack")})),
              0);
    EXPECT_EQ(ReadText(s / "unpack/n.txt"), "nested");
    // Nothing called fresh exists yet, so the result is fresh/sub/n.txt and not
    // fresh/Mod/sub/n.txt.
    EXPECT_EQ(Shell(FO_COPY, List({s.Win("extract\\Mod")}), List({s.Win("fresh")})), 0);
    EXPECT_EQ(ReadText(s / "fresh/sub/n.txt"), "nested");
}

TEST(ShellCopy, Failures) {
    struct Case {
        const char* what;
        void (*prepare)(const Scratch& s);
    } cases[] = {
        {"a file where the folder must be",
         [](const Scratch& s) {
             std::filesystem::remove_all(s / "unpack/Mod");
             WriteText(s / "unpack/Mod", "a file");
         }},
        {"a missing source",
         [](const Scratch& s) { std::filesystem::remove_all(s / "extract/Mod"); }},
        {"a missing destination folder",
         [](const Scratch& s) { std::filesystem::remove_all(s / "unpack"); }},
        {"a folder where a file must be",
         [](const Scratch& s) {
             // The file must go first, since mkdir fails on a name already taken. The copy then
             // meets a folder where the source has a plain file.
             std::filesystem::remove(s / "unpack/Mod/config.cpp");
             mkdir((s / "unpack/Mod/config.cpp").c_str(), 0755);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new work area for each case keeps the damage done by one prepare out of the next.
        Scratch s;
        MakeWorkArea(s);
        c.prepare(s);
        // The destination gets one more level here, because a single missing name would simply be
        // created, as with "fresh" above. unpack\deeper lacks its parent as well. Making one side
        // a std::string compares the text and not the pointers.
        const std::string to = c.what == std::string("a missing destination folder")
                                   ? s.Win("unpack\\deeper")
                                   : s.Win("unpack");
        EXPECT_NE(Shell(FO_COPY, List({s.Win("extract\\Mod")}), List({to})), 0);
    }
}

TEST(ShellCopy, NeverWritesThroughALinkInTheDestination) {
    Scratch s;
    MakeWorkArea(s);
    mkdir((s / "outside").c_str(), 0755);
    WriteText(s / "outside/config.cpp", "outside");

    // A link standing for a file of the copy.
    std::filesystem::remove(s / "unpack/Mod/config.cpp");
    // If the copy opened this name for writing, the system would follow the link and replace the
    // text in outside/config.cpp.
    symlink((s / "outside/config.cpp").c_str(), (s / "unpack/Mod/config.cpp").c_str());
    EXPECT_NE(Shell(FO_COPY, List({s.Win("extract\\Mod")}), List({s.Win("unpack")})), 0);
    EXPECT_EQ(ReadText(s / "outside/config.cpp"), "outside");

    // A link standing for a folder of the copy.
    std::filesystem::remove_all(s / "unpack/Mod");
    // outside holds a config.cpp of its own, so merging through this link would overwrite that
    // file and also create outside/sub. The checks below look for both.
    symlink((s / "outside").c_str(), (s / "unpack/Mod").c_str());
    EXPECT_NE(Shell(FO_COPY, List({s.Win("extract\\Mod")}), List({s.Win("unpack")})), 0);
    EXPECT_EQ(ReadText(s / "outside/config.cpp"), "outside");
    EXPECT_FALSE(Exists(s / "outside/sub"));
}

TEST(ShellCopy, LinksInTheSourceAreLeftOutAndSelfCopiesEnd) {
    Scratch s;
    MakeWorkArea(s);
    mkdir((s / "secret").c_str(), 0755);
    WriteText(s / "secret/key", "secret");
    // One link leads to a folder and the next to a file, so both kinds are covered. The copy still
    // reports 0: leaving a link out doesn't count as a failure.
    symlink((s / "secret").c_str(), (s / "extract/Mod/escape").c_str());
    symlink((s / "secret/key").c_str(), (s / "extract/Mod/key").c_str());
    EXPECT_EQ(Shell(FO_COPY, List({s.Win("extract\\Mod")}), List({s.Win("unpack")})), 0);
    EXPECT_FALSE(Exists(s / "unpack/Mod/escape"));
    EXPECT_FALSE(Exists(s / "unpack/Mod/key"));

    // Into a folder of its own: the copy is made once and not copied again.
    EXPECT_EQ(Shell(FO_COPY, List({s.Win("extract\\Mod")}), List({s.Win("extract\\Mod\\sub")})), 0);
    EXPECT_EQ(ReadText(s / "extract/Mod/sub/Mod/config.cpp"), "new config");
    // The destination lies inside the source. A walk that picked up its own output would find
    // sub/Mod while copying sub and go one level deeper with each round.
    EXPECT_FALSE(Exists(s / "extract/Mod/sub/Mod/sub/Mod"));
    // Onto itself: nothing is lost.
    EXPECT_EQ(Shell(FO_COPY, List({s.Win("extract\\Mod")}), List({s.Win("extract")})), 0);
    // Source and destination are the same file here; opening it for writing with truncation before
    // reading it would leave it empty.
    EXPECT_EQ(ReadText(s / "extract/Mod/config.cpp"), "new config");
}

TEST(ShellDelete, RemovesTheTreeButNotWhatLinksPointAt) {
    Scratch s;
    MakeWorkArea(s);
    mkdir((s / "keep").c_str(), 0755);
    WriteText(s / "keep/file", "kept");
    // The links sit at two depths, so both the top folder and a nested one have to remove the link
    // itself instead of walking into keep.
    symlink((s / "keep").c_str(), (s / "extract/Mod/sub/folderlink").c_str());
    symlink((s / "keep/file").c_str(), (s / "extract/Mod/filelink").c_str());
    WriteText(s / "extract/Mod/sub/readonly", "r");
    // The file's own mode forbids writing, yet the delete must still succeed and take it along.
    chmod((s / "extract/Mod/sub/readonly").c_str(), 0444);

    EXPECT_EQ(Shell(FO_DELETE, List({s.Win("extract")})), 0);
    EXPECT_FALSE(Exists(s / "extract"));
    EXPECT_EQ(ReadText(s / "keep/file"), "kept");

    // A link named directly goes itself.
    symlink((s / "keep").c_str(), (s / "toplink").c_str());
    EXPECT_EQ(Shell(FO_DELETE, List({s.Win("toplink")})), 0);
    EXPECT_FALSE(Exists(s / "toplink"));
    EXPECT_EQ(ReadText(s / "keep/file"), "kept");

    // A missing path changes nothing.
    EXPECT_NE(Shell(FO_DELETE, List({s.Win("missing")})), 0);
    EXPECT_EQ(ReadText(s / "unpack/Mod/other.txt"), "untouched");
}

TEST(ShellExecute, StartsTheOpenerWithOneArgument) {
    Scratch s;
    const std::string record = s / "argv";
    const std::string opener = s / "opener";
    // The script records the number of its arguments and then the arguments, one per line. It
    // writes to a .part file and renames it at the end, so the record appears under its final name
    // only when complete.
    WriteText(opener, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record + ".part'\nmv '" +
                          record + ".part' '" + record + "'\n");
    chmod(opener.c_str(), 0755);
    setenv("BRANNOCK_OPENER", opener.c_str(), 1);
    // The blank, the quotes and the semicolon would matter to a shell: it would split the text and
    // run touch, creating pwned. As one plain argument it comes back unchanged with a count of 1.
    const std::string target = "http://example.com/a b?x=\"1\";touch " + s.path + "/pwned";
    HINSTANCE result = ShellExecuteA(nullptr, "open", target.c_str(), "", "", 1);
    // ShellExecuteA reports success by a value above 32; the handle is otherwise meaningless,
    // hence the cast to a number.
    EXPECT_GT(reinterpret_cast<uintptr_t>(result), 32u);
    // The opener runs as its own process, so the record is polled for up to 500 times 10 ms, about
    // five seconds.
    for (int i = 0; i < 500 && !Exists(record); ++i)
        Sleep(10);
    EXPECT_EQ(ReadText(record), "1\n" + target + "\n");
    EXPECT_FALSE(Exists(s / "pwned"));

    // A verb other than "open" is refused, even with a working opener set.
    EXPECT_LE(
        reinterpret_cast<uintptr_t>(ShellExecuteA(nullptr, "print", target.c_str(), "", "", 1)),
        32u);
    // An opener that fails at once has opened nothing; one still busy after a second has.
    const struct {
        const char* body;
        bool started;
    } openers[] = {{"exit 3", false}, {"exit 0", true}, {"sleep 3", true}};
    for (const auto& o : openers) {
        WriteText(opener, std::string("#!/bin/sh\n") + o.body + "\n");
        const auto answer =
            reinterpret_cast<uintptr_t>(ShellExecuteA(nullptr, "open", "x", "", "", 1));
        EXPECT_EQ(answer > 32, o.started) << o.body << ": " << answer;
    }
    // Here the opener can't be started at all, which must also give a value of 32 or less.
    setenv("BRANNOCK_OPENER", (s / "no-such-opener").c_str(), 1);
    EXPECT_LE(
        reinterpret_cast<uintptr_t>(ShellExecuteA(nullptr, "open", target.c_str(), "", "", 1)),
        32u);
    // The variable belongs to the whole process and would reach later tests if it stayed set.
    unsetenv("BRANNOCK_OPENER");
}

} // namespace
