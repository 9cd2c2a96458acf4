/*
 * Runs the open-file dialog against a small real folder tree, then tests the name matching and
 * path functions on their own. The fixture builds the tree and fills one OPENFILENAMEA that points
 * into its own members; a test adjusts it, queues handlers and calls Run(), which blocks until the
 * dialog ends. Handlers are used in the order they were queued, one for each time a modal window
 * waits for an answer. A dialog that stays open after a refused name or a change of folder
 * therefore takes another handler, and an error box in between takes its own.
 */
#include "stdctl/folder_listing.h"
#include "stdctl/message_box.h"
#include "stdctl/open_file_dialog.h"
#include "stdctl_test_support.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace stdctl_test;
namespace headless = platform::headless;
namespace fs = std::filesystem;
using namespace platform::stdctl;

namespace {

// Pairs of description and pattern, each ended by a zero. The zero that the compiler adds to the
// literal supplies the second one that ends the list.
constexpr char kFilter[] = "Brannock_Scripts.pbo\0Brannock_Scripts.pbo\0";

// root/Brannock_Scripts.pbo, root/other.pbo, root/notes.txt, root/sub/Brannock_Scripts.pbo
class OpenFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::Use();
        // With an empty path, root_ would be relative and the files would land in the working
        // folder.
        ASSERT_FALSE(scratch_.path.empty());
        // Creates root/sub before the files, because ofstream does not create missing folders.
        fs::create_directories(root_ / "sub");
        for (const char* name :
             {"Brannock_Scripts.pbo", "other.pbo", "notes.txt", "sub/Brannock_Scripts.pbo"})
            std::ofstream(root_ / name) << "x";
        // The dialog reads this buffer as the initial file name as well as writing the result to
        // it; all zeros means no initial name.
        buffer_.assign(260, '\0');
        ofn_.lStructSize = sizeof(ofn_);
        ofn_.lpstrFilter = kFilter;
        ofn_.lpstrFile = buffer_.data();
        ofn_.nMaxFile = static_cast<DWORD>(buffer_.size());
        ofn_.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_LONGNAMES;
        // The structure keeps only a pointer, so the string lives in a member for as long as the
        // fixture does.
        initialDir_ = root_.string();
        ofn_.lpstrInitialDir = initialDir_.c_str();
    }
    // Drops handlers that a failed test left unused; they refer to locals of that test and must
    // not run in a later one.
    void TearDown() override { headless::ClearModalHandlers(); }

    std::string Path(const char* name) const { return (root_ / name).string(); }
    BOOL Run() { return GetOpenFileNameA(&ofn_); }

    // Must stay declared before root_, which is initialised from its path.
    Scratch scratch_{"stdctl-open"};
    fs::path root_{scratch_.path};
    std::string initialDir_;
    std::vector<char> buffer_;
    OPENFILENAMEA ofn_{};
};

// Reads the list's texts in display order. It needs the live window, so it is called from a
// handler while the dialog is open.
std::vector<std::string> Items(HWND dialog, int id) {
    HWND list = GetDlgItem(dialog, id);
    std::vector<std::string> items;
    auto count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::string text(static_cast<size_t>(SendMessageA(list, LB_GETTEXTLEN, i, 0)) + 1, '\0');
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        items.push_back(text.c_str());
    }
    return items;
}

// The folder label shows the path, its start cut to "..." when it is too long.
bool ShowsFolder(const std::string& label, const std::string& folder) {
    if (label == folder) return true;
    if (label.rfind("...", 0) != 0) return false;
    std::string tail = label.substr(3);
    // The part after the dots must be a true ending of the folder: "...me/sub" fits "/home/sub".
    // More than one character is required, so "..." alone or ".../" does not pass.
    return folder.size() >= tail.size() &&
           folder.compare(folder.size() - tail.size(), tail.size(), tail) == 0 && tail.size() > 1;
}

void TypeName(HWND dialog, const std::string& text) {
    // The name box has the focus, its text selected, so typing replaces it.
    ASSERT_EQ(GetFocus(), GetDlgItem(dialog, kOpenFileNameEdit));
    headless::TypeText(text.c_str());
    headless::PressKey(VK_RETURN);
}

TEST_F(OpenFileTest, TypedFullPathIsAccepted) {
    std::string title;
    headless::OnNextModal([&](HWND dialog) {
        title = headless::WindowText(dialog);
        TypeName(dialog, Path("sub/Brannock_Scripts.pbo"));
    });
    ASSERT_TRUE(Run());
    EXPECT_EQ(title, "Open");
    std::string chosen = Path("sub/Brannock_Scripts.pbo");
    EXPECT_EQ(std::string(buffer_.data()), chosen);
    // Index of the first character after the last separator: the full length less the length of
    // the name.
    EXPECT_EQ(ofn_.nFileOffset, chosen.size() - std::string("Brannock_Scripts.pbo").size());
    // Index of the first character after the dot; "pbo" is three characters long.
    EXPECT_EQ(ofn_.nFileExtension, chosen.size() - 3);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(OpenFileTest, ListsOnlyMatchingFilesAndAcceptsARelativeName) {
    std::vector<std::string> files, folders;
    std::string folderText;
    headless::OnNextModal([&](HWND dialog) {
        files = Items(dialog, kOpenFileList);
        folders = Items(dialog, kOpenFolderList);
        folderText = headless::WindowText(GetDlgItem(dialog, kOpenFolderText));
        TypeName(dialog, "Brannock_Scripts.pbo");
    });
    ASSERT_TRUE(Run());
    EXPECT_EQ(files, std::vector<std::string>{"Brannock_Scripts.pbo"});
    // The filter applies to files only, so the folder list still shows "sub".
    EXPECT_EQ(folders, (std::vector<std::string>{"..", "sub"}));
    EXPECT_TRUE(ShowsFolder(folderText, root_.string())) << folderText;
    // A name is taken relative to the folder shown.
    EXPECT_EQ(std::string(buffer_.data()), Path("Brannock_Scripts.pbo"));
}

// Entries marked hidden (names starting with a dot) are not listed; typed, a hidden file
// opens all the same.
TEST_F(OpenFileTest, HidesHiddenEntriesButOpensATypedOne) {
    // Added before Run(), so that the dialog finds both hidden entries when it reads the folder.
    fs::create_directories(root_ / ".config");
    std::ofstream(root_ / ".Brannock_Scripts.pbo") << "x";
    std::vector<std::string> files, folders;
    headless::OnNextModal([&](HWND dialog) {
        files = Items(dialog, kOpenFileList);
        folders = Items(dialog, kOpenFolderList);
        TypeName(dialog, ".Brannock_Scripts.pbo");
    });
    ASSERT_TRUE(Run());
    EXPECT_EQ(files, std::vector<std::string>{"Brannock_Scripts.pbo"});
    EXPECT_EQ(folders, (std::vector<std::string>{"..", "sub"}));
    EXPECT_EQ(std::string(buffer_.data()), Path(".Brannock_Scripts.pbo"));
}

// On a case-sensitive file system a name that differs in case is another name: the filter
// does not list it, and typing the filter's spelling finds no file.
TEST_F(OpenFileTest, FilterAndTypedNameMatchExactly) {
    fs::create_directories(root_ / "lower");
    std::ofstream(root_ / "lower/brannock_scripts.pbo") << "x";
    initialDir_ = Path("lower");
    // Assigning the string may have moved its characters, so the pointer taken in SetUp is
    // renewed.
    ofn_.lpstrInitialDir = initialDir_.c_str();
    std::vector<std::string> files;
    std::string boxText;
    headless::OnNextModal([&](HWND dialog) {
        files = Items(dialog, kOpenFileList);
        TypeName(dialog, "Brannock_Scripts.pbo");
    });
    // Answers the error box that the first handler's name brings up; the dialog then waits again
    // and takes the third handler.
    headless::OnNextModal([&](HWND box) {
        boxText = headless::WindowText(GetDlgItem(box, kMessageBoxTextId));
        headless::PressKey(VK_RETURN);
    });
    // The file's own spelling, typed, is that file.
    headless::OnNextModal([&](HWND dialog) { TypeName(dialog, "brannock_scripts.pbo"); });
    ASSERT_TRUE(Run());
    EXPECT_EQ(files, std::vector<std::string>{});
    EXPECT_EQ(boxText, Path("lower/Brannock_Scripts.pbo") +
                           "\r\nFile not found.\r\nPlease verify the correct file name was given.");
    EXPECT_EQ(std::string(buffer_.data()), Path("lower/brannock_scripts.pbo"));
}

// Both lists in the order the layer lists a folder in: a-z taken as A-Z (so "_" comes after
// the letters), names equal that way in byte order.
TEST_F(OpenFileTest, ListsInThePlatformsOrder) {
    fs::create_directories(root_ / "order");
    for (const char* name : {"_x", "b", "a~", "B.txt", "a", "A"})
        std::ofstream(root_ / "order" / name) << "x";
    for (const char* name : {"_d", "D", "c", "d"})
        fs::create_directories(root_ / "order" / name);
    initialDir_ = Path("order");
    ofn_.lpstrInitialDir = initialDir_.c_str();
    // A plain "*" also matches the names without a dot.
    ofn_.lpstrFilter = "All files\0*\0";
    std::vector<std::string> files, folders;
    headless::OnNextModal([&](HWND dialog) {
        files = Items(dialog, kOpenFileList);
        folders = Items(dialog, kOpenFolderList);
        // Only the lists matter, so the dialog is cancelled and Run() gives FALSE.
        headless::PressKey(VK_ESCAPE);
    });
    EXPECT_FALSE(Run());
    // "A" and "a" are equal apart from case, so byte order puts "A" first. "b" comes before
    // "B.txt" as the shorter of two equal beginnings, and "_" (0x5F) follows "Z" (0x5A).
    EXPECT_EQ(files, (std::vector<std::string>{"A", "a", "a~", "b", "B.txt", "_x"}));
    EXPECT_EQ(folders, (std::vector<std::string>{"..", "c", "D", "d", "_d"}));
}

TEST_F(OpenFileTest, WrongNameIsRefusedWithABoxAndTheDialogStaysOpen) {
    std::string boxCaption, boxText;
    bool stillOpen = false;
    headless::OnNextModal([&](HWND dialog) { TypeName(dialog, "missing.pbo"); });
    headless::OnNextModal([&](HWND box) {
        boxCaption = headless::WindowText(box);
        boxText = headless::WindowText(GetDlgItem(box, kMessageBoxTextId));
        headless::PressKey(VK_RETURN);
    });
    // The same dialog, waiting again once the error box has been answered.
    headless::OnNextModal([&](HWND dialog) {
        stillOpen = IsWindowVisible(dialog);
        TypeName(dialog, Path("Brannock_Scripts.pbo"));
    });
    ASSERT_TRUE(Run());
    EXPECT_EQ(boxCaption, "Open");
    EXPECT_EQ(boxText, Path("missing.pbo") +
                           "\r\nFile not found.\r\nPlease verify the correct file name was given.");
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(std::string(buffer_.data()), Path("Brannock_Scripts.pbo"));
}

TEST_F(OpenFileTest, NavigatesIntoAFolderAndBackUpAndPicksFromTheList) {
    std::string inSub, backUp;
    std::vector<std::string> foldersInSub;
    headless::OnNextModal([&](HWND dialog) {
        HWND folders = GetDlgItem(dialog, kOpenFolderList);
        // Enter acts on the control with the focus, so the folder list needs it; in the name box
        // Enter would confirm a typed name instead.
        SetFocus(folders);
        // Entry 0 is "..", which makes "sub" entry 1.
        SendMessageA(folders, LB_SETCURSEL, 1, 0); // "sub"
        headless::PressKey(VK_RETURN);
    });
    // By now the dialog shows root/sub. TypeName also checks that the focus has returned to the
    // name box after the move.
    headless::OnNextModal([&](HWND dialog) {
        inSub = headless::WindowText(GetDlgItem(dialog, kOpenFolderText));
        foldersInSub = Items(dialog, kOpenFolderList);
        // Typing a folder's path changes into it as well.
        TypeName(dialog, "..");
    });
    headless::OnNextModal([&](HWND dialog) {
        backUp = headless::WindowText(GetDlgItem(dialog, kOpenFolderText));
        TypeName(dialog, "sub");
    });
    // A click on a file puts its name in the name box; Enter then opens it.
    headless::OnNextModal([&](HWND dialog) {
        RECT r{};
        GetWindowRect(GetDlgItem(dialog, kOpenFileList), &r);
        // Ten pixels in and five down falls on the first row, the only file the filter lets
        // through.
        headless::Click(r.left + 10, r.top + 5);
        headless::PressKey(VK_RETURN);
    });
    EXPECT_TRUE(Run());
    EXPECT_EQ(std::string(buffer_.data()), Path("sub/Brannock_Scripts.pbo"));
    EXPECT_TRUE(ShowsFolder(inSub, Path("sub"))) << inSub;
    // ShowsFolder accepts a shortened ending, so the last part of the path is checked separately.
    EXPECT_TRUE(inSub.size() >= 4 && inSub.substr(inSub.size() - 4) == "/sub") << inSub;
    EXPECT_EQ(foldersInSub, std::vector<std::string>{".."});
    EXPECT_TRUE(ShowsFolder(backUp, root_.string())) << backUp;
    EXPECT_TRUE(backUp.find("/sub") == std::string::npos) << backUp;
}

TEST_F(OpenFileTest, CancelEscapeAndCloseGiveFalse) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because none of the answers captures anything.
        void (*answer)(HWND);
    } cases[] = {
        {"Cancel", [](HWND d) { headless::ClickWindow(GetDlgItem(d, IDCANCEL)); }},
        {"Esc", [](HWND) { headless::PressKey(VK_ESCAPE); }},
        {"close", [](HWND d) { PostMessageA(d, WM_CLOSE, 0, 0); }},
    };
    for (const Case& c : cases) {
        headless::OnNextModal(c.answer);
        EXPECT_FALSE(Run()) << c.name;
        // Zero tells a cancelled dialog from a failed one, since both return FALSE.
        EXPECT_EQ(CommDlgExtendedError(), 0u) << c.name;
        EXPECT_EQ(buffer_[0], '\0') << c.name;
    }
}

TEST_F(OpenFileTest, PathLongerThanTheBufferFails) {
    // Claims only 10 of the 260 characters, fewer than the file name alone needs, so a valid
    // choice cannot be returned.
    ofn_.nMaxFile = 10;
    headless::OnNextModal([&](HWND dialog) { TypeName(dialog, Path("Brannock_Scripts.pbo")); });
    EXPECT_FALSE(Run());
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
}

TEST(StdctlFolderListing, PatternMatching) {
    // Matching is case-sensitive and covers the whole name, so "x.pbo.bak" fails "*.pbo". "?"
    // needs exactly one character, "*" also takes none, and "*.*" matches names without a dot. For
    // "*abd" on "abcabd" the first "ab" leads nowhere, and the match must be tried again further
    // on.
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"Brannock_Scripts.pbo", "Brannock_Scripts.pbo", true},
        {"brannock_scripts.PBO", "Brannock_Scripts.pbo", false},
        {"x.PBO", "*.pbo", false},
        {"Brannock_Scripts.pbo.bak", "Brannock_Scripts.pbo", false},
        {"x.pbo", "*.pbo", true},
        {"x.pbo.bak", "*.pbo", false},
        {"README", "*.*", true},
        {"a1c", "a?c", true},
        {"ac", "a?c", false},
        {"abcabd", "*abd", true},
        {"", "*", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
    // Blanks around a pattern are trimmed, and the empty pieces between and after semicolons are
    // dropped.
    EXPECT_EQ(SplitPatterns(" *.pbo ;*.bak;;"), (std::vector<std::string>{"*.pbo", "*.bak"}));
    // Backslashes count as separators: ".." removes b, c is added, and the trailing separator
    // goes.
    EXPECT_EQ(ResolvePath("/a/b", "..\\c\\"), "/a/c");
    // An absolute path replaces the base folder, and "." parts vanish.
    EXPECT_EQ(ResolvePath("/a/b", "/x/./y"), "/x/y");
    // The root has no parent, so ".." stays there.
    EXPECT_EQ(ResolvePath("/", ".."), "/");
}

} // namespace
