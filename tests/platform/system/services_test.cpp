// Modules, resources, threads, memory regions and the text helpers.
#include "win32.h"

#include "platform/resources.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Modules, LoadFindAndFree) {
    const std::string path = WindowsPath(TEST_MODULE_PATH);
    HMODULE module = LoadLibraryA(path.c_str());
    ASSERT_NE(module, nullptr);
    // Going through void* avoids a direct cast between unlike function pointer types, which
    // compilers may warn about.
    const auto answer = reinterpret_cast<int (*)(void)>(
        reinterpret_cast<void*>(GetProcAddress(module, "FixtureAnswer")));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(GetProcAddress(module, "NoSuchExport"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_PROC_NOT_FOUND});
    // A number in place of a name asks for an export by ordinal, and the lookup is expected to
    // find none.
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_TRUE(FreeLibrary(module));

    EXPECT_EQ(LoadLibraryA("/no/such/library.dll"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_MOD_NOT_FOUND});
    EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandleA(nullptr));
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
}

const unsigned char kPatch[] = {'c', 'f', 'g'};
const unsigned char kLog[] = {'l', 'o', 'g', '!'};
const unsigned char kDialog[] = {1, 2};
// Each row gives type, name, bytes and size, while FindResourceA takes the name before the type.
// "#" and digits spell a numeric name or type. The last two rows share their bytes but not their
// size, so the size shows which one was found.
const platform::EmbeddedResource kTable[] = {
    {"RCDATA1", "PATCH1", kPatch, sizeof kPatch},
    {"BINRES", "#3", kLog, sizeof kLog},
    {"#5", "MAIN_WINDOW", kDialog, sizeof kDialog},
    {"#5", "#104", kDialog, 1},
};

TEST(Resources, FoundByTextOrNumberWithoutRegardToCase) {
    platform::RegisterProgramResources(kTable, std::size(kTable));
    struct Case {
        HMODULE module;
        LPCSTR name;
        LPCSTR type;
        const unsigned char* data; // null: not found
        DWORD size;
    };
    // RT_DIALOG is number 5 and so must match "#5". "#03x" must not be read as the number 3, and
    // RT_RCDATA is a number that does not match the text "RCDATA1".
    const Case cases[] = {
        {nullptr, "PATCH1", "RCDATA1", kPatch, 3},
        {GetModuleHandleA(nullptr), "patch1", "rcdata1", kPatch, 3},
        {nullptr, MAKEINTRESOURCEA(3), "binres", kLog, 4},
        {nullptr, "#3", "BINRES", kLog, 4},
        {nullptr, "main_window", RT_DIALOG, kDialog, 2},
        {nullptr, MAKEINTRESOURCEA(104), "#5", kDialog, 1},
        {nullptr, "#03x", "BINRES", nullptr, 0},
        {nullptr, "PATCH2", "RCDATA1", nullptr, 0},
        {nullptr, "PATCH1", RT_RCDATA, nullptr, 0},
    };
    for (const Case& c : cases) {
        // A numeric name is a small integer held in the pointer, not an address. Building a string
        // from MAKEINTRESOURCEA(3) would read memory at address 3.
        SCOPED_TRACE(IS_INTRESOURCE(c.name) ? std::to_string(reinterpret_cast<uintptr_t>(c.name))
                                            : std::string(c.name));
        HRSRC found = FindResourceA(c.module, c.name, c.type);
        ASSERT_EQ(found != nullptr, c.data != nullptr);
        if (!found) continue;
        HGLOBAL loaded = LoadResource(c.module, found);
        ASSERT_NE(loaded, nullptr);
        // Compares pointers, not contents: the lock must give the registered array itself, not a
        // copy.
        EXPECT_EQ(LockResource(loaded), c.data);
        EXPECT_EQ(SizeofResource(c.module, found), c.size);
    }
    // A missing name under a known type and an unknown type must leave different error codes.
    EXPECT_EQ(FindResourceA(nullptr, "PATCH2", "RCDATA1"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_RESOURCE_NAME_NOT_FOUND});
    EXPECT_EQ(FindResourceA(nullptr, "PATCH1", "NOTYPE"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_RESOURCE_TYPE_NOT_FOUND});
    EXPECT_EQ(LockResource(reinterpret_cast<HGLOBAL>(0x1234)), nullptr);
}

struct Shared {
    LONG volatile counter = 0;
    std::atomic<DWORD> id{0};
    std::atomic<bool> release{false};
};

// Counts to 1000, then stays alive until release is set, so a test can act on a thread that is
// certain to be running.
DWORD WINAPI CountAndWait(LPVOID parameter) {
    auto* shared = static_cast<Shared*>(parameter);
    shared->id = GetCurrentThreadId();
    for (int i = 0; i < 1000; ++i)
        InterlockedIncrement(&shared->counter);
    while (!shared->release)
        Sleep(1);
    return 0;
}

TEST(Threads, RunWaitAndClose) {
    Shared shared;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, CountAndWait, &shared, 0, &id);
    ASSERT_NE(thread, nullptr);
    // The thread cannot end before release is set, so this wait has to time out.
    EXPECT_EQ(WaitForSingleObject(thread, 20), DWORD{WAIT_TIMEOUT});
    // These may overlap the thread's 1000 increments. The counter ends at 0 only if no update from
    // either side is lost.
    for (int i = 0; i < 1000; ++i)
        InterlockedDecrement(&shared.counter);
    shared.release = true;
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), DWORD{WAIT_OBJECT_0});
    // A finished thread stays signalled, so a second wait succeeds at once, even with no time
    // allowed.
    EXPECT_EQ(WaitForSingleObject(thread, 0), DWORD{WAIT_OBJECT_0});
    EXPECT_EQ(shared.counter, 0);
    EXPECT_EQ(shared.id.load(), id);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);
}

TEST(Threads, HandleClosedWhileTheThreadRuns) {
    static Shared shared; // outlives the thread, which no one waits for
    // A static object keeps its values when the test is repeated in one process, so both fields
    // are reset before the thread starts.
    shared.counter = 0;
    shared.release = false;
    HANDLE thread = CreateThread(nullptr, 0, CountAndWait, &shared, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(CloseHandle(thread));
    shared.release = true;
    // Reaching 1000 shows that closing the handle did not stop the thread.
    while (shared.counter != 1000)
        Sleep(1);
}

// Reports the error code as this thread sees it. The parameter points to the caller's local
// variable, which stays valid because the caller waits for the thread.
DWORD WINAPI SetErrorInThread(LPVOID parameter) {
    SetLastError(ERROR_DISK_FULL);
    *static_cast<DWORD*>(parameter) = GetLastError();
    return 0;
}

TEST(Threads, LastErrorBelongsToEachThread) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    DWORD seen = 0;
    HANDLE thread = CreateThread(nullptr, 0, SetErrorInThread, &seen, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), DWORD{WAIT_OBJECT_0});
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_EQ(seen, DWORD{ERROR_DISK_FULL});
    // The thread's own error must not show here, and the successful calls in between must leave
    // this value alone too.
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
}

TEST(Threads, InterlockedResults) {
    LONG volatile value = 5;
    // Increment and decrement return the new value, while exchange returns the one it replaced.
    EXPECT_EQ(InterlockedIncrement(&value), 6);
    EXPECT_EQ(InterlockedDecrement(&value), 5);
    EXPECT_EQ(InterlockedExchange(&value, 0), 5);
    EXPECT_EQ(value, 0);
}

TEST(Memory, RegionsAreZeroedLargeOnesAlignedForHugePagesAndReleasedOnce) {
    // One byte, a size that is no multiple of a 4096-byte page, exactly 2 MiB where the alignment
    // check begins, and 5 MiB plus 3 bytes.
    for (size_t size : {size_t(1), size_t(5000), size_t(2) << 20, (size_t(5) << 20) + 3}) {
        auto* region = static_cast<unsigned char*>(
            VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        ASSERT_NE(region, nullptr) << size;
        if (size >= (size_t(2) << 20)) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(region) % (2 << 20), 0u);
        }
        EXPECT_EQ(region[0], 0);
        EXPECT_EQ(region[size - 1], 0);
        region[size - 1] = 1; // writable to its last byte
        EXPECT_TRUE(VirtualFree(region, 0, MEM_RELEASE));
        EXPECT_FALSE(VirtualFree(region, 0, MEM_RELEASE)) << "released twice";
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
    }
    EXPECT_EQ(VirtualAlloc(nullptr, 0, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE), nullptr);
    // Committing without reserving is expected to be refused when no address is given.
    EXPECT_EQ(VirtualAlloc(nullptr, 64, MEM_COMMIT, PAGE_READWRITE), nullptr);
    int local = 0;
    EXPECT_FALSE(VirtualFree(&local, 0, MEM_RELEASE)); // not a region
}

TEST(Texts, Helpers) {
    EXPECT_EQ(lstrlenA("abc"), 3);
    EXPECT_EQ(lstrlenA(nullptr), 0);
    // Filled without a zero, so the comparison below holds only if the copy writes its own. The
    // limit of 4 counts that zero, which leaves "abc" of "abcdef".
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(lstrcpynA(buffer, "abcdef", 4), buffer);
    EXPECT_STREQ(buffer, "abc");
    lstrcpynA(buffer, "z", 4);
    EXPECT_STREQ(buffer, "z");

    // Results round to the nearest, with halves away from zero: 8 * 96 / 72 is 10.67 and gives 11,
    // and 7 * 3 / -2 is -10.5 and gives -11. A zero denominator or a result too large for an int
    // gives -1. The product alone may exceed an int, as 2147483647 * 2 / 2 shows.
    struct Case {
        int number, numerator, denominator, result;
    } cases[] = {
        {8, 96, 72, 11},        {-8, 96, 72, -11}, {1, 1, 2, 1},  {-1, 1, 2, -1},
        {1, 1, 3, 0},           {5, 0, 7, 0},      {1, 1, 0, -1}, {2147483647, 2, 2, 2147483647},
        {2147483647, 2, 1, -1}, {7, 3, -2, -11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

} // namespace
