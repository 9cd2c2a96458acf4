// Files, attributes, names and listings.
#include "support/scratch.h"

#include "platform/in_folder.h"
#include "win32.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Opens for reading and writing unless told otherwise and leaves the last error for the caller to
// examine. The share mode names reading alone, yet the lock test holds two writing handles on one
// file, so these tests count on the mode not keeping the second one out.
HANDLE Open(const std::string& path, DWORD creation, DWORD access = GENERIC_READ | GENERIC_WRITE) {
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ, nullptr, creation,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(Files, BackslashPathsReachTheSystemWithSlashes) {
    Scratch s;
    ASSERT_TRUE(CreateDirectoryA(s.Win("sub").c_str(), nullptr));
    HANDLE file = Open(s.Win("sub\\a.txt"), CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "abc", 3, &written, nullptr));
    EXPECT_EQ(written, 3u);
    EXPECT_TRUE(CloseHandle(file));
    // Read back through the system's own spelling. Had the backslash been passed through, there
    // would be a single file called "sub\a.txt" and nothing at this path.
    EXPECT_EQ(ReadText(s / "sub/a.txt"), "abc");
}

TEST(Files, CreationModes) {
    // One creation mode tried on a name that is free or taken, with the outcome expected from the
    // call and on the disk.
    struct Case {
        DWORD creation;
        bool exists;
        bool opens;
        DWORD error;         // last error after the call
        std::string content; // afterwards, "-" for no file
    };
    // Two modes succeed on an existing file and still set ERROR_ALREADY_EXISTS: CREATE_ALWAYS,
    // which empties it, and OPEN_ALWAYS, which keeps "old". A caller must therefore judge success
    // by the handle and use the error just to learn whether the file was there.
    const Case cases[] = {
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-"},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-"},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "creation " << c.creation << " exists " << c.exists);
        // A fresh folder for each row, so "f" exists exactly when the row asks for it.
        Scratch s;
        if (c.exists) WriteText(s / "f", "old");
        HANDLE file = Open(s / "f", c.creation);
        // Taken before anything else runs, because later calls such as CloseHandle may set the
        // last error themselves.
        const DWORD error = GetLastError();
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
        EXPECT_EQ(error, c.error);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        EXPECT_EQ(access((s / "f").c_str(), F_OK) == 0 ? ReadText(s / "f") : "-", c.content);
    }
}

TEST(Files, OpenFailures) {
    Scratch s;
    ASSERT_EQ(mkdir((s / "dir").c_str(), 0755), 0);
    // A folder opens only with FILE_FLAG_BACKUP_SEMANTICS, which Open does not pass; without it
    // the answer is access denied, not "not found".
    EXPECT_EQ(Open(s / "dir", OPEN_EXISTING, GENERIC_READ), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
    // The folder is what is missing here, hence ERROR_PATH_NOT_FOUND. A missing file in an
    // existing folder gives ERROR_FILE_NOT_FOUND, as the table of creation modes shows.
    EXPECT_EQ(Open(s / "missing/f", CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_PATH_NOT_FOUND});
    // A file standing where a folder must be.
    WriteText(s / "plain", "x");
    EXPECT_EQ(Open(s / "plain/f", CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_PATH_NOT_FOUND});
}

TEST(Files, WritingNeverFollowsALinkAtTheName) {
    Scratch s;
    WriteText(s / "target", "keep");
    ASSERT_EQ(symlink((s / "target").c_str(), (s / "link").c_str()), 0);
    EXPECT_EQ(Open(s / "link", CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    // The refused handle alone would not be enough: CREATE_ALWAYS empties what it opens, so the
    // content shows that the target was not cut before the refusal.
    EXPECT_EQ(ReadText(s / "target"), "keep");
    // Reading through a link is fine.
    HANDLE file = Open(s / "link", OPEN_EXISTING, GENERIC_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char buffer[8] = {};
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "keep");
    CloseHandle(file);
}

TEST(Files, OpeningANamedPipeNeverWaitsForAWriter) {
    Scratch s;
    ASSERT_EQ(mkfifo((s / "pipe").c_str(), 0644), 0);
    // A plain blocking open of a pipe for reading waits until some process opens it for writing.
    // None does here, so such an open would hang the test.
    HANDLE file = Open(s / "pipe", OPEN_EXISTING, GENERIC_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char buffer[4];
    // Starts at 1 so that the 0 checked below must have been stored by ReadFile.
    DWORD read = 1;
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr)); // no writer: empty
    EXPECT_EQ(read, 0u);
    CloseHandle(file);
}

TEST(Files, FinalPathResolvesLinksOfFilesAndFolders) {
    Scratch s;
    WriteText(s / "real/f.txt", "x");
    ASSERT_EQ(symlink((s / "real").c_str(), (s / "link").c_str()), 0);
    // The scratch folder may itself lie below a link, so the expected path is resolved too.
    const std::string real = std::filesystem::canonical(s / "real").string();
    struct Case {
        std::string path, resolved;
    };
    // The link stands once in the middle of a path to a file and once at its end, where the handle
    // is for a folder. The second case is why the open below needs FILE_FLAG_BACKUP_SEMANTICS.
    for (const Case& c : {Case{s.Win("link\\f.txt"), real + "/f.txt"}, Case{s / "link", real}}) {
        SCOPED_TRACE(c.path);
        HANDLE file = CreateFileA(c.path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        char small[4];
        // Too small a buffer returns the size needed, terminator included; a successful call
        // returns the length without it. For a path of 20 characters that is 21 here and 20 below,
        // so callers must compare the result with their buffer size.
        EXPECT_EQ(GetFinalPathNameByHandleA(file, small, sizeof small, FILE_NAME_NORMALIZED),
                  c.resolved.size() + 1);
        char path[512];
        EXPECT_EQ(GetFinalPathNameByHandleA(file, path, sizeof path, FILE_NAME_NORMALIZED),
                  c.resolved.size());
        EXPECT_EQ(std::string(path), c.resolved);
        CloseHandle(file);
    }
    EXPECT_EQ(GetFinalPathNameByHandleA(INVALID_HANDLE_VALUE, nullptr, 0, 0), 0u);
}

// One file through its name, a link, a hard link and a second handle is one identity;
// another file, even of the same content, is another.
TEST(Files, InformationByHandleTellsOneFileFromAnother) {
    Scratch s;
    WriteText(s / "real/f.txt", "abc");
    WriteText(s / "real/g.txt", "abc");
    ASSERT_EQ(symlink((s / "real").c_str(), (s / "link").c_str()), 0);
    ASSERT_EQ(link((s / "real/f.txt").c_str(), (s / "real/.hard").c_str()), 0);
    // The handle is closed before the numbers are compared, so they have to belong to the file and
    // not to the open handle.
    const auto identity = [](const std::string& path) {
        HANDLE file = Open(path, OPEN_EXISTING, GENERIC_READ);
        BY_HANDLE_FILE_INFORMATION info{};
        EXPECT_TRUE(GetFileInformationByHandle(file, &info)) << path;
        CloseHandle(file);
        return info;
    };
    const BY_HANDLE_FILE_INFORMATION f = identity(s / "real/f.txt");
    EXPECT_EQ(f.nFileSizeLow, 3u);
    // Counts the file's own name and the hard link. The symbolic link leads to the folder and adds
    // nothing.
    EXPECT_EQ(f.nNumberOfLinks, 2u);
    EXPECT_EQ(f.dwFileAttributes, DWORD(FILE_ATTRIBUTE_ARCHIVE));
    for (const std::string& same : {s.Win("link/f.txt"), s / "real/.hard"}) {
        const BY_HANDLE_FILE_INFORMATION other = identity(same);
        EXPECT_EQ(other.dwVolumeSerialNumber, f.dwVolumeSerialNumber) << same;
        EXPECT_EQ(other.nFileIndexHigh, f.nFileIndexHigh) << same;
        EXPECT_EQ(other.nFileIndexLow, f.nFileIndexLow) << same;
    }
    const BY_HANDLE_FILE_INFORMATION g = identity(s / "real/g.txt");
    // The index is one 64-bit number in two halves, so a difference in either half is enough to
    // tell the files apart.
    EXPECT_TRUE(g.nFileIndexLow != f.nFileIndexLow || g.nFileIndexHigh != f.nFileIndexHigh);
    BY_HANDLE_FILE_INFORMATION none{};
    EXPECT_FALSE(GetFileInformationByHandle(INVALID_HANDLE_VALUE, &none));
}

TEST(Files, ReadSeekAndSizeBeyondFourGigabytes) {
    Scratch s;
    HANDLE file = Open(s / "big", CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LONG high = 1;
    // High part 1 and low part 10 mean position 2^32 + 10. The low half is returned and the high
    // half comes back through the pointer. The two bytes written there end the file at 2^32 + 12.
    EXPECT_EQ(SetFilePointer(file, 10, &high, FILE_BEGIN), 10u);
    EXPECT_EQ(high, 1);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "xy", 2, &written, nullptr));
    DWORD sizeHigh = 0;
    EXPECT_EQ(GetFileSize(file, &sizeHigh), 12u);
    EXPECT_EQ(sizeHigh, 1u);

    // With a high part the two form one signed distance: back two from the end.
    high = -1;
    // -1 and -2 together are the 64-bit value -2, so the position becomes 2^32 + 12 - 2, reported
    // as high 1 and low 10. Taken apart, the low part would look like a huge unsigned distance.
    EXPECT_EQ(SetFilePointer(file, -2, &high, FILE_END), 10u);
    EXPECT_EQ(high, 1);
    char two[4] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file, two, 4, &read, nullptr));
    EXPECT_EQ(read, 2u);
    EXPECT_EQ(std::string(two, 2), "xy");
    ASSERT_TRUE(ReadFile(file, two, 4, &read, nullptr)); // at the end: success, nothing read
    EXPECT_EQ(read, 0u);

    // A position the caller cannot receive without a high part is refused.
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    high = 0;
    EXPECT_EQ(SetFilePointer(file, 0, &high, FILE_CURRENT), 12u); // where the reads left it
    EXPECT_EQ(high, 1);
    // Without one the distance is a signed 32-bit value.
    EXPECT_EQ(SetFilePointer(file, 7, nullptr, FILE_BEGIN), 7u);
    EXPECT_EQ(SetFilePointer(file, -3, nullptr, FILE_CURRENT), 4u);
    // Five before the beginning has no position, so the seek fails with an error of its own.
    EXPECT_EQ(SetFilePointer(file, -5, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NEGATIVE_SEEK});
    EXPECT_TRUE(CloseHandle(file));
}

// At an OVERLAPPED's offset, as on a handle not opened for overlapped work: the handle's
// position is left past the bytes moved, where the next plain call and a seek find it.
TEST(Files, ReadAndWriteAtAnOffsetLeaveThePositionAfterThem) {
    Scratch s;
    HANDLE file = Open(s / "f", CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD moved = 0;
    ASSERT_TRUE(WriteFile(file, "0123456789", 10, &moved, nullptr));
    // Splits a 64-bit offset into the two halves an OVERLAPPED holds, with the other members zero.
    const auto at = [](uint64_t offset) {
        OVERLAPPED overlapped{};
        overlapped.Offset = DWORD(offset);
        overlapped.OffsetHigh = DWORD(offset >> 32);
        return overlapped;
    };
    OVERLAPPED three = at(3);
    // Writing "ab" at 3 leaves the position at 5, not at 10 where the first write ended. The plain
    // write that follows therefore puts "X" over the "5", and the position is then 6.
    ASSERT_TRUE(WriteFile(file, "ab", 2, &moved, &three));
    EXPECT_EQ(three.InternalHigh, 2u);
    ASSERT_TRUE(WriteFile(file, "X", 1, &moved, nullptr));
    EXPECT_EQ(ReadText(s / "f"), "012abX6789");
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 6u);

    char bytes[4] = {};
    OVERLAPPED eight = at(8);
    // Four bytes are asked for at offset 8 of 10, so two arrive and the call still succeeds. The
    // position is then 10, and going back five lands on the "X" at 5.
    ASSERT_TRUE(ReadFile(file, bytes, 4, &moved, &eight)); // the end comes first
    EXPECT_EQ(std::string(bytes, moved), "89");
    EXPECT_EQ(eight.InternalHigh, 2u);
    EXPECT_EQ(SetFilePointer(file, -5, nullptr, FILE_CURRENT), 5u);
    ASSERT_TRUE(ReadFile(file, bytes, 1, &moved, nullptr));
    EXPECT_EQ(std::string(bytes, moved), "X");

    // The offset's high part counts.
    OVERLAPPED far = at((uint64_t(1) << 32) + 1);
    // The byte goes to 2^32 + 1, so the size is 2^32 + 2. If the high part were dropped, it would
    // overwrite the byte at 1 and the file would stay 10 bytes long.
    ASSERT_TRUE(WriteFile(file, "z", 1, &moved, &far));
    DWORD sizeHigh = 0;
    EXPECT_EQ(GetFileSize(file, &sizeHigh), 2u);
    EXPECT_EQ(sizeHigh, 1u);
    LONG high = 0;
    EXPECT_EQ(SetFilePointer(file, 0, &high, FILE_CURRENT), 2u);
    EXPECT_EQ(high, 1);
    EXPECT_TRUE(CloseHandle(file));
}

TEST(Files, LastWriteTimeRoundTrip) {
    Scratch s;
    HANDLE file = Open(s / "t", CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // A FILETIME counts 100-nanosecond ticks from 1601. The part added is a fraction of a second,
    // so the round trip also shows that nothing finer than seconds is lost.
    const ULONGLONG ticks = 127652112000000000ull + 1234567; // 2005-07-07 12:00:00.1234567 UTC
    const FILETIME written = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
    FILETIME read = {};
    ASSERT_TRUE(GetFileTime(file, nullptr, nullptr, &read));
    EXPECT_EQ(read.dwLowDateTime, written.dwLowDateTime);
    EXPECT_EQ(read.dwHighDateTime, written.dwHighDateTime);
    CloseHandle(file);
    struct stat info;
    ASSERT_EQ(stat((s / "t").c_str(), &info), 0);
    // Asks the system directly, because a conversion wrong by the same amount in both directions
    // would pass the checks above. 12765211200 seconds since 1601 less the 11644473600 up to 1970
    // give this value.
    EXPECT_EQ(info.st_mtim.tv_sec, 1120737600);
}

TEST(Files, HandlesAreCheckedForTheirKind) {
    // A made-up value has to be recognised as no handle and refused, not used as a pointer.
    EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(0x12345)));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
    DWORD read;
    char c;
    EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, &c, 1, &read, nullptr));

    Scratch s;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((s.path + "/*").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(ReadFile(find, &c, 1, &read, nullptr)); // a listing is not a file
    EXPECT_TRUE(CloseHandle(find));                      // but closing one by mistake works
    // CloseHandle has already ended the listing, so its handle is no longer valid here.
    EXPECT_FALSE(FindClose(find));
}

TEST(Names, MoveNeverReplaces) {
    Scratch s;
    WriteText(s / "a", "A");
    WriteText(s / "b", "B");
    // The system's plain rename would silently replace "b", so the move has to refuse a taken name
    // itself and leave both files as they were.
    EXPECT_FALSE(MoveFileA(s.Win("a").c_str(), s.Win("b").c_str()));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ALREADY_EXISTS});
    EXPECT_EQ(ReadText(s / "a"), "A");
    EXPECT_EQ(ReadText(s / "b"), "B");
    EXPECT_TRUE(MoveFileA(s.Win("a").c_str(), s.Win("c").c_str()));
    EXPECT_EQ(ReadText(s / "c"), "A");
    EXPECT_FALSE(MoveFileA(s.Win("a").c_str(), s.Win("d").c_str()));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
}

TEST(Names, MoveWithReplaceTakesTheNameInOneStepAndLeavesOpenHandlesTheOldFile) {
    Scratch s;
    WriteText(s / "new", "new");
    WriteText(s / "name", "old");
    // Opened before the replacement, so that the read further down can show which file the handle
    // belongs to.
    HANDLE old = Open(s / "name", OPEN_EXISTING, GENERIC_READ);
    ASSERT_NE(old, INVALID_HANDLE_VALUE);
    // Without the replace flag a taken name is refused, just as with MoveFileA.
    EXPECT_FALSE(MoveFileExA(s.Win("new").c_str(), s.Win("name").c_str(), 0));
    ASSERT_TRUE(
        MoveFileExA(s.Win("new").c_str(), s.Win("name").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ReadText(s / "name"), "new");
    EXPECT_FALSE(std::filesystem::exists(s / "new"));
    char bytes[4] = {};
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(old, bytes, 3, &read, nullptr));
    // The name now leads to the new file, but the replaced one lives on without a name until its
    // last handle is closed.
    EXPECT_EQ(std::string(bytes, read), "old");
    CloseHandle(old);
    // A folder is neither replaced nor made to replace a file.
    std::filesystem::create_directories(s / "folder");
    WriteText(s / "file", "x");
    EXPECT_FALSE(
        MoveFileExA(s.Win("file").c_str(), s.Win("folder").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(
        MoveFileExA(s.Win("folder").c_str(), s.Win("file").c_str(), MOVEFILE_REPLACE_EXISTING));
}

// The entries of an open folder by name: a link there is never followed (opened itself only
// when asked), and names that would leave the folder are refused.
TEST(Names, EntriesOfAnOpenFolderNeverFollowALink) {
    Scratch s;
    WriteText(s / "outside/secret", "secret");
    WriteText(s / "in/file", "mine");
    std::filesystem::create_symlink(s / "outside/secret", s / "in/to-file");
    std::filesystem::create_directory_symlink(s / "outside", s / "in/to-folder");
    // No access rights are asked for: the handle serves just as the starting point for the names
    // looked up below.
    HANDLE folder = CreateFileA(s.Win("in").c_str(), 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    const auto open = [&](const char* name, DWORD access, DWORD creation, DWORD flags) {
        return platform::OpenInFolder(folder, name, access, FILE_SHARE_READ, creation, flags);
    };
    HANDLE file = open("file", GENERIC_READ, OPEN_EXISTING, 0);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    for (const char* name : {"to-file", "to-folder"}) {
        SCOPED_TRACE(name);
        // FILE_FLAG_BACKUP_SEMANTICS is passed so that "to-folder" is refused for being a link and
        // not merely for leading to a folder.
        EXPECT_EQ(open(name, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS),
                  INVALID_HANDLE_VALUE);
        // Following the link here would empty the file outside; its content is checked at the end
        // of the test.
        EXPECT_EQ(open(name, GENERIC_WRITE, CREATE_ALWAYS, 0), INVALID_HANDLE_VALUE);
        EXPECT_FALSE(platform::CreateFolderIn(folder, name));
        // With this flag the link itself is opened. Its handle gives information, including the
        // reparse attribute, but there is no content to read through it.
        HANDLE link = open(name, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
        ASSERT_NE(link, INVALID_HANDLE_VALUE);
        BY_HANDLE_FILE_INFORMATION information{};
        ASSERT_TRUE(GetFileInformationByHandle(link, &information));
        EXPECT_TRUE(information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
        char byte;
        DWORD read = 0;
        EXPECT_FALSE(ReadFile(link, &byte, 1, &read, nullptr));
        CloseHandle(link);
    }
    // A name must be exactly one entry of the folder: the empty name, the two dot names and names
    // holding either separator are refused, even where the path would stay inside.
    for (const char* name : {"", ".", "..", "../outside", "sub/file", "sub\\file"})
        EXPECT_EQ(open(name, GENERIC_READ, OPEN_EXISTING, 0), INVALID_HANDLE_VALUE) << name;
    EXPECT_TRUE(platform::CreateFolderIn(folder, "made"));
    EXPECT_FALSE(platform::CreateFolderIn(folder, "made"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    // The two removals keep to their kinds: DeleteInFolder refuses a folder, and RemoveFolderIn
    // refuses a link to one. Such a link goes through DeleteInFolder, unlike with
    // RemoveDirectoryA, which accepts it.
    EXPECT_FALSE(platform::DeleteInFolder(folder, "made"));
    EXPECT_TRUE(platform::RemoveFolderIn(folder, "made"));
    EXPECT_FALSE(platform::RemoveFolderIn(folder, "to-folder"));
    std::filesystem::permissions(s / "in/file", std::filesystem::perms::owner_read);
    // DeleteFileA would refuse this file until its read-only attribute is cleared; DeleteInFolder
    // does not look at it.
    EXPECT_TRUE(platform::DeleteInFolder(folder, "file")); // read-only as it is
    EXPECT_TRUE(platform::DeleteInFolder(folder, "to-folder"));
    EXPECT_TRUE(platform::DeleteInFolder(folder, "to-file"));
    CloseHandle(folder);
    EXPECT_EQ(ReadText(s / "outside/secret"), "secret");
    EXPECT_TRUE(std::filesystem::is_empty(s / "in"));
}

// A lock on a range is the handle's: another handle, of this process or another, cannot take
// it until it is let go or its handle closed.
TEST(Files, LockKeepsOtherHandlesOffUntilReleased) {
    Scratch s;
    WriteText(s / "lock", "");
    HANDLE first = Open(s / "lock", OPEN_EXISTING);
    HANDLE second = Open(s / "lock", OPEN_EXISTING);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    // All zero, so the range starts at byte 0. It is one byte long although the file is empty,
    // since a range may lie past the end.
    OVERLAPPED start{};
    // Without LOCKFILE_FAIL_IMMEDIATELY the second handle would wait for the first, which this
    // same thread holds, and the test would hang.
    const DWORD now = LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY;
    ASSERT_TRUE(LockFileEx(first, now, 0, 1, 0, &start));
    EXPECT_FALSE(LockFileEx(second, now, 0, 1, 0, &start));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_LOCK_VIOLATION));
    pid_t child = ::fork();
    // The child opens a handle of its own, because one inherited from the parent would share the
    // parent's lock. Its exit status is the call's result, 0 for refused. _exit leaves without
    // running the exit handlers and flushing the buffers copied from the parent.
    if (child == 0) ::_exit(LockFileEx(Open(s / "lock", OPEN_EXISTING), now, 0, 1, 0, &start));
    int status = -1;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "another process took the lock";
    EXPECT_TRUE(UnlockFileEx(first, 0, 1, 0, &start));
    EXPECT_TRUE(LockFileEx(second, now, 0, 1, 0, &start));
    CloseHandle(second); // closing lets it go
    EXPECT_TRUE(LockFileEx(first, now, 0, 1, 0, &start));
    CloseHandle(first);
}

TEST(Names, DeleteAndRemoveTakeTheLinkNotItsTarget) {
    Scratch s;
    ASSERT_EQ(mkdir((s / "dir").c_str(), 0755), 0);
    WriteText(s / "dir/file", "x");
    ASSERT_EQ(symlink((s / "dir").c_str(), (s / "dirlink").c_str()), 0);
    ASSERT_EQ(symlink((s / "dir/file").c_str(), (s / "filelink").c_str()), 0);
    EXPECT_TRUE(DeleteFileA((s / "filelink").c_str()));
    // The folder behind the link is not empty, so this can succeed only by removing the link
    // itself.
    EXPECT_TRUE(RemoveDirectoryA((s / "dirlink").c_str()));
    EXPECT_EQ(ReadText(s / "dir/file"), "x");

    EXPECT_FALSE(DeleteFileA((s / "dir").c_str()));
    EXPECT_FALSE(RemoveDirectoryA((s / "dir").c_str()));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_DIR_NOT_EMPTY});
    EXPECT_FALSE(RemoveDirectoryA((s / "dir/file").c_str()));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_DIRECTORY});
    // A read-only file is kept until its attribute is cleared.
    ASSERT_TRUE(SetFileAttributesA((s / "dir/file").c_str(), FILE_ATTRIBUTE_READONLY));
    // The system looks at the folder's permissions when a file is deleted, not at the file's, so
    // the platform has to check the attribute on its own.
    EXPECT_FALSE(DeleteFileA((s / "dir/file").c_str()));
    ASSERT_TRUE(SetFileAttributesA((s / "dir/file").c_str(), FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_TRUE(DeleteFileA((s / "dir/file").c_str()));
    // Works now because the file was the folder's one entry; the two links stood beside the
    // folder, not in it.
    EXPECT_TRUE(RemoveDirectoryA((s / "dir").c_str()));

    EXPECT_TRUE(CreateDirectoryA(s.Win("new").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(s.Win("new").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ALREADY_EXISTS});
    EXPECT_FALSE(CreateDirectoryA(s.Win("no\\such").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_PATH_NOT_FOUND});
}

TEST(Attributes, ReadAndRoundTrip) {
    Scratch s;
    WriteText(s / "file", "x");
    WriteText(s / ".hidden", "x");
    ASSERT_EQ(mkdir((s / "dir").c_str(), 0755), 0);
    ASSERT_EQ(symlink("dir", (s / "dirlink").c_str()), 0);
    ASSERT_EQ(symlink("file", (s / "filelink").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (s / "dangling").c_str()), 0);
    // Attributes describe the link itself, so a dangling one has them too. The target decides just
    // between folder and file, and a missing target counts as a file. A leading dot makes a name
    // hidden.
    const std::map<std::string, DWORD> expected = {
        {"file", FILE_ATTRIBUTE_ARCHIVE},
        {".hidden", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN},
        {"dir", FILE_ATTRIBUTE_DIRECTORY},
        {"dirlink", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT},
        {"filelink", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT},
        {"dangling", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT},
    };
    for (const auto& [name, attributes] : expected)
        EXPECT_EQ(GetFileAttributesA(s.Win(name).c_str()), attributes) << name;
    EXPECT_EQ(GetFileAttributesA(s.Win("missing").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});

    ASSERT_TRUE(SetFileAttributesA(s.Win("file").c_str(), FILE_ATTRIBUTE_READONLY));
    // Just READONLY was set, yet ARCHIVE is there as well: it follows from being a file and is not
    // stored. FILE_ATTRIBUTE_NORMAL below likewise reads back as ARCHIVE.
    EXPECT_EQ(GetFileAttributesA(s.Win("file").c_str()),
              DWORD{FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY});
    struct stat info;
    ASSERT_EQ(stat((s / "file").c_str(), &info), 0);
    // Read-only takes the write permission from owner, group and others alike.
    EXPECT_EQ(info.st_mode & 0222, 0u);
    ASSERT_TRUE(SetFileAttributesA(s.Win("file").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesA(s.Win("file").c_str()), DWORD{FILE_ATTRIBUTE_ARCHIVE});
    ASSERT_TRUE(SetFileAttributesA(s.Win("dir").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesA(s.Win("dir").c_str()),
              DWORD{FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY});

    // Setting attributes on a link leaves its target alone.
    ASSERT_TRUE(SetFileAttributesA(s.Win("filelink").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_EQ(stat((s / "file").c_str(), &info), 0);
    // The file was made writable again above, so a change passed on through the link would show
    // here.
    EXPECT_NE(info.st_mode & S_IWUSR, 0u);
}

// Collects a listing by name, empty if the search cannot start. The map sorts by its own rule, so
// a test that cares about the listing's order passes a vector to receive it.
std::map<std::string, WIN32_FIND_DATAA> List(const std::string& pattern,
                                             std::vector<std::string>* order = nullptr) {
    std::map<std::string, WIN32_FIND_DATAA> found;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return found;
    do {
        found[data.cFileName] = data;
        if (order) order->push_back(data.cFileName);
    } while (FindNextFileA(find, &data));
    // FindNextFileA returns false at the end and on failure alike; the last error tells that the
    // listing was complete.
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NO_MORE_FILES});
    EXPECT_TRUE(FindClose(find));
    return found;
}

TEST(Listing, EveryEntryWithItsAttributesSizeAndTime) {
    Scratch s;
    ASSERT_EQ(mkdir((s / "pack").c_str(), 0755), 0);
    WriteText(s / "pack/a.txt", "abc");
    WriteText(s / "pack/.hidden", "12345");
    WriteText(s / "pack/README", "");
    ASSERT_EQ(mkdir((s / "pack/sub").c_str(), 0755), 0);
    ASSERT_EQ(symlink("a.txt", (s / "pack/link").c_str()), 0);
    // 0x100000003 is 2^32 + 3, so the size must come back as high part 1 and low part 3.
    ASSERT_EQ(truncate((s / "pack/a.txt").c_str(), 0x100000003ll), 0); // sparse, over 4 GiB
    // UTIME_OMIT leaves the access time alone; just the write time is set.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1120737600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (s / "pack/README").c_str(), times, 0), 0);

    std::vector<std::string> order;
    const auto found = List(s.Win("pack\\*.*"), &order);
    // The five entries made above plus "." and "..". The pattern "*.*" also takes names without a
    // dot, such as README and sub.
    ASSERT_EQ(found.size(), 7u);
    EXPECT_EQ(found.at(".").dwFileAttributes, DWORD{FILE_ATTRIBUTE_DIRECTORY});
    // The leading dots of "." and ".." do not make them hidden, unlike that of ".hidden".
    EXPECT_EQ(found.at("..").dwFileAttributes, DWORD{FILE_ATTRIBUTE_DIRECTORY});
    EXPECT_EQ(found.at(".hidden").dwFileAttributes,
              DWORD{FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN});
    EXPECT_EQ(found.at(".hidden").nFileSizeLow, 5u);
    EXPECT_EQ(found.at("sub").dwFileAttributes, DWORD{FILE_ATTRIBUTE_DIRECTORY});
    EXPECT_EQ(found.at("link").dwFileAttributes,
              DWORD{FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT});
    EXPECT_EQ(found.at("a.txt").nFileSizeHigh, 1u);
    EXPECT_EQ(found.at("a.txt").nFileSizeLow, 3u);
    const FILETIME readme = found.at("README").ftLastWriteTime;
    EXPECT_EQ((ULONGLONG{readme.dwHighDateTime} << 32) | readme.dwLowDateTime,
              127652112000000000ull);

    // Plain byte order would put README before a.txt, as capitals come first there.
    EXPECT_EQ(order,
              (std::vector<std::string>{".", "..", ".hidden", "a.txt", "link", "README", "sub"}));
}

// The platform's order, whatever order the file system keeps: "." and "..", then the names
// compared as bytes with a-z taken as A-Z ("_" after the letters), ties in byte order.
TEST(Listing, OrderIsThePlatformsWhateverTheFileSystem) {
    Scratch s;
    // "A" and "a" are equal once folded, so their bytes decide, and "B.txt" precedes "b.TXT" for
    // the same reason. "[1]" and "_x" follow "Z" because letters fold upwards; folded to lower
    // case they would come before them. The last name shows that bytes above 127 count as
    // unsigned.
    const std::vector<std::string> sorted = {"#x",    "A",     "a", "a.txt", "a~", "b",
                                             "B.txt", "b.TXT", "Z", "[1]",   "_x", "\xC3\xA4"};
    // Created in reverse, so a listing in order of creation would not pass by luck.
    for (auto name = sorted.rbegin(); name != sorted.rend(); ++name)
        WriteText(s / *name, "");
    std::vector<std::string> order;
    List(s.Win("*"), &order);
    std::vector<std::string> expected = {".", ".."};
    expected.insert(expected.end(), sorted.begin(), sorted.end());
    EXPECT_EQ(order, expected);
}

TEST(Listing, PatternsAndFailures) {
    Scratch s;
    for (const char* name : {"Config.CPP", "data.bin", "noext", "a.b.c"})
        WriteText(s / name, "");
    // Joins the names found, a space after each, so that no match is the empty string.
    auto names = [&](const std::string& pattern) {
        std::string joined;
        for (const auto& [name, data] : List(s.Win(pattern)))
            joined += name + " ";
        return joined;
    };
    EXPECT_EQ(names("*.CPP"), "Config.CPP ");
    EXPECT_EQ(names("?ata.*"), "data.bin ");
    // A final ".*" also matches a name that has no dot at all.
    EXPECT_EQ(names("noext.*"), "noext ");
    // The star may run across dots: here it takes "a.b".
    EXPECT_EQ(names("*.c"), "a.b.c ");
    // Letters match exactly, as the file system matches names.
    EXPECT_EQ(names("*.cpp"), "");
    EXPECT_EQ(names("CONFIG.CPP"), "");
    EXPECT_EQ(names("Config.CPP"), "Config.CPP ");

    WIN32_FIND_DATAA data;
    // The folder exists but nothing in it matches, which is ERROR_FILE_NOT_FOUND. If the folder is
    // missing, or is really a file as in the last case, the error is ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(FindFirstFileA(s.Win("*.none").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
    EXPECT_EQ(FindFirstFileA(s.Win("missing\\*.*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_PATH_NOT_FOUND});
    EXPECT_EQ(FindFirstFileA(s.Win("data.bin\\*.*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_PATH_NOT_FOUND});
}

// Writing from a view of a file cut short fails as a write; it does not fault the process.
TEST(Files, WritingFromAViewOfACutFileFails) {
    Scratch s;
    const std::size_t size = std::size_t(1) << 20;
    WriteText(s / "f", std::string(size, 'y'));
    const int fd = ::open((s / "f").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The mapping keeps the file open by itself, so the descriptor can be closed straight away.
    void* view = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    ASSERT_NE(view, MAP_FAILED);
    // The mapped pages now lie past the file's end, and touching one from the program would raise
    // SIGBUS. WriteFile must hand the address to the system without reading the bytes first; the
    // system call then fails with an error instead.
    ASSERT_EQ(::truncate((s / "f").c_str(), 0), 0);
    HANDLE out = Open(s / "out", CREATE_NEW);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_FALSE(WriteFile(out, view, DWORD(size), &written, nullptr));
    EXPECT_EQ(written, 0u);
    CloseHandle(out);
    ::munmap(view, size);
}

} // namespace
