// A host with windows: this program exports the five window functions the library looks
// for, loads velkor.dll like any host, and records what its two windows receive.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>

#include "pbo/velkor.h"
#include "support.h"

namespace {

HWND const kOwner = FakeWindow(11);
HWND const kBar = FakeWindow(12);
HWND const kLabel = FakeWindow(13);
HWND const kButton = FakeWindow(14);

std::size_t g_sentWhenClicked = 0;

} // namespace

extern "C" {
__attribute__((visibility("default"))) LRESULT WINAPI SendMessageA(HWND window, UINT message,
                                                                   WPARAM wParam, LPARAM lParam) {
    return RecordSend(window, message, wParam, lParam);
}
__attribute__((visibility("default"))) BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT min,
                                                                UINT max, UINT remove) {
    return RecordPeek(msg, window, min, max, remove);
}
__attribute__((visibility("default"))) BOOL WINAPI TranslateMessage(const MSG* msg) {
    return RecordTranslate(msg);
}
__attribute__((visibility("default"))) LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    if (msg->hwnd == kButton && msg->message == WM_LBUTTONUP)
        g_sentWhenClicked = TheRecorder().sent.size();
    return RecordDispatch(msg);
}
__attribute__((visibility("default"))) int WINAPI MessageBoxA(HWND owner, LPCSTR text,
                                                              LPCSTR caption, UINT type) {
    return RecordBox(owner, text, caption, type);
}
}

namespace {

struct Library {
    Library() : handle(dlopen(VELKOR_PATH, RTLD_NOW | RTLD_LOCAL)) {}
    ~Library() {
        if (handle) dlclose(handle);
    }
    template <typename Fn> Fn Find(const char* name) const {
        return reinterpret_cast<Fn>(dlsym(handle, name));
    }
    void* handle;
};

struct HostTest : ::testing::Test {
    void SetUp() override {
        ASSERT_NE(library.handle, nullptr) << dlerror();
        TheRecorder() = Recorder{};
        g_sentWhenClicked = 0;
    }
    std::vector<std::string> Trace() const { return TheRecorder().Trace(kBar, kLabel); }

    Library library;
    Scratch dir;
};

} // namespace

TEST_F(HostTest, ExportsFindableByNameAndBanner) {
    for (const char* name :
         {VELKOR_PACK, VELKOR_COMPRESS, VELKOR_DECOMPRESS, VELKOR_INFO, VELKOR_RUN})
        EXPECT_NE(library.Find<void*>(name), nullptr) << name;
    EXPECT_EQ(library.Find<void*>("PackFolder"), nullptr);
    auto info = library.Find<PboInfoExport>(VELKOR_INFO);
    LPCSTR first = info();
    EXPECT_EQ(first, info());
    EXPECT_STREQ(first, "Velkor Dynamic-link library\r\nversion 1.7 (build 07.07.2005)\r\n\r\n"
                        "Written by the Velkor authors\r\n<velkor@example.com>");
}

TEST_F(HostTest, PackDrivesTheHostsWindowsAndPumpsItsQueue) {
    WriteText(dir / "src/a.txt", std::string(3, 'a'));
    WriteText(dir / "src/b.txt", std::string(5, 'b'));
    MSG click{kButton, WM_LBUTTONUP, 0, 0, 0, {}};
    MSG quit{nullptr, WM_QUIT, 0, 0, 0, {}};
    MSG paint{kButton, WM_PAINT, 0, 0, 0, {}};
    TheRecorder().queue = {click, quit, paint};

    auto pack = library.Find<PboWorkExport>(VELKOR_PACK);
    EXPECT_EQ(pack(kOwner, (dir / "src").c_str(), "", kBar, kLabel), 1);

    std::vector<std::string> trace = Trace();
    ASSERT_EQ(trace.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + 3),
              (std::vector<std::string>{"range 0 1000", "pos 0", "text read entries"}));
    EXPECT_EQ(trace.back(), "text 100 %");
    // The click arrived during the first pump, before the second file's progress; the quit
    // was taken and lost; the paint behind it waited for the next pump.
    Recorder& r = TheRecorder();
    ASSERT_EQ(r.dispatched.size(), 2u);
    EXPECT_EQ(r.dispatched[0].message, UINT(WM_LBUTTONUP));
    EXPECT_EQ(r.dispatched[1].message, UINT(WM_PAINT));
    EXPECT_EQ(g_sentWhenClicked, 5u);
    EXPECT_TRUE(r.queue.empty());
    EXPECT_TRUE(r.boxes.empty());
}

// The fifth export: a host's request of the older, shorter form reads the fields past its
// size as zero, so it packs as _PackPbo; the full form's prefix, archive path, rename and
// temporary file are honoured, and the temporary name is gone once the call returns.
TEST_F(HostTest, RunTakesTheRequestAsLongAsTheHostGivesIt) {
    WriteText(dir / "src/a.txt", "aaa");
    auto run = library.Find<PboRunExport>(VELKOR_RUN);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run(nullptr), 0);

    std::string src = dir / "src", out = dir / "out.pbo";
    VelkorRequest request{};
    request.operation = VELKOR_OPERATION_PACK;
    request.owner = kOwner;
    request.source = src.c_str();
    request.prefix = "ignored";
    request.archive = out.c_str();
    request.size = offsetof(VelkorRequest, prefix);
    EXPECT_EQ(run(&request), 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "src.pbo"));
    EXPECT_FALSE(std::filesystem::exists(out));

    std::vector<std::string> told;
    request.size = sizeof request;
    request.prefix = "my\\prefix";
    request.flags = VELKOR_REPLACE_BY_RENAME | VELKOR_NO_BACKUP;
    request.temporaryFile = [](void* context, LPCSTR path) {
        static_cast<std::vector<std::string>*>(context)->push_back(path ? path : "(none)");
    };
    request.context = &told;
    EXPECT_EQ(run(&request), 1);
    Bytes written = ReadBytes(out);
    std::string text(written.begin(), written.end());
    EXPECT_NE(text.find(std::string("prefix\0my\\prefix\0", 17)), std::string::npos);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[0], "(none)");
    EXPECT_FALSE(std::filesystem::exists(told[0]));
    EXPECT_EQ(told[1], "(none)");
    EXPECT_TRUE(TheRecorder().boxes.empty());
}

// What a pack leaves out comes in the request's last fields: a host built before them packs
// everything; one that gives them has its patterns and the leftovers' list applied, and is
// told each thing left out, with its cause, its name and the pattern.
TEST_F(HostTest, RunLeavesOutWhatTheHostAsksAndTellsIt) {
    WriteText(dir / "src/a.txt", "aaa");
    WriteText(dir / "src/b.o", "bbb");
    WriteText(dir / "src/.git/HEAD", "ref");
    std::filesystem::create_symlink("a.txt", dir / "src/l");
    auto run = library.Find<PboRunExport>(VELKOR_RUN);
    struct Told {
        DWORD cause;
        std::string name, pattern;
        DWORD exclude;
        bool operator==(const Told&) const = default;
    };
    std::vector<Told> told;
    std::string src = dir / "src", out = dir / "out.pbo";
    const LPCSTR excludes[] = {"*.txt~", "*.O"};
    VelkorRequest request{};
    request.operation = VELKOR_OPERATION_PACK;
    request.source = src.c_str();
    request.archive = out.c_str();
    request.excludes = excludes;
    request.excludeCount = 2;
    request.context = &told;
    request.leftOut = [](void* context, const VelkorLeftOut* what) {
        static_cast<std::vector<Told>*>(context)->push_back(
            {what->cause, what->name, what->pattern ? what->pattern : "", what->exclude});
    };
    const auto names = [&] {
        Bytes written = ReadBytes(out);
        std::string text(written.begin(), written.end());
        std::vector<std::string> found;
        for (const char* name : {"a.txt", "b.o", ".git\\HEAD"})
            if (text.find(std::string(name) + '\0') != std::string::npos) found.push_back(name);
        return found;
    };
    request.size = offsetof(VelkorRequest, excludes);
    EXPECT_EQ(run(&request), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "b.o", ".git\\HEAD"}));
    EXPECT_TRUE(told.empty());

    request.size = sizeof request;
    request.flags = VELKOR_LEAVE_OUT_LEFTOVERS;
    EXPECT_EQ(run(&request), 1);
    EXPECT_EQ(names(), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(told, (std::vector<Told>{{VELKOR_LEFT_OUT_VERSION_CONTROL, ".git", ".git", 0},
                                       {VELKOR_LEFT_OUT_EXCLUDED, "b.o", "*.O", 1},
                                       {VELKOR_LEFT_OUT_LINK, "l", "", 0}}));
    EXPECT_TRUE(TheRecorder().boxes.empty());
}

// The request's packing fields: zero ones compress every file with its own time, as
// _CompressPbo does; asked for, a file whose block is not smaller is stored, every entry
// gets the time given, the header texts given are written.
TEST_F(HostTest, RunPacksWithTheTimesStoringAndHeaderTextsAskedFor) {
    WriteText(dir / "src/a.txt", "abc");
    SetModified(dir / "src/a.txt", 1120737600);
    auto run = library.Find<PboRunExport>(VELKOR_RUN);
    std::string src = dir / "src", out = dir / "out.pbo";
    VelkorRequest request{};
    request.size = sizeof request;
    request.operation = VELKOR_OPERATION_COMPRESS;
    request.source = src.c_str();
    request.archive = out.c_str();
    auto record = [](uint32_t method, uint32_t original, uint32_t time, uint32_t size) {
        std::string bytes("a.txt", 6);
        for (uint32_t field : {method, original, 0u, time, size})
            for (int i = 0; i < 4; ++i)
                bytes += char(field >> (8 * i));
        return bytes;
    };
    auto written = [&] {
        Bytes bytes = ReadBytes(out);
        return std::string(bytes.begin(), bytes.end());
    };
    ASSERT_EQ(run(&request), 1);
    EXPECT_EQ(written(), record(0x43707273, 3, 1120737600, 8) + std::string(21, '\0') +
                             std::string("\x07"
                                         "abc\x26\x01\0\0",
                                         8));

    const LPCSTR headers[] = {"product", "P", "prefix", "x/y"};
    request.flags = VELKOR_STORE_UNSHRUNK | VELKOR_SET_TIME;
    request.entryTime = 1714564800;
    request.headers = headers;
    request.headerCount = 2;
    ASSERT_EQ(run(&request), 1);
    const std::string header = std::string("\0sreV", 5) + std::string(16, '\0') +
                               std::string("prefix\0x\\y\0product\0P\0\0", 22);
    EXPECT_EQ(written().substr(0, header.size() + 26 + 21 + 3),
              header + record(0, 0, 1714564800, 3) + std::string(21, '\0') + "abc");

    // A time later than the latest one asked for becomes it; an earlier one stays.
    request.flags = VELKOR_CLAMP_TIME;
    request.headerCount = 0;
    for (auto [latest, time] : {std::pair{1000000000, 1000000000}, {2000000000, 1120737600}}) {
        request.latestTime = latest;
        ASSERT_EQ(run(&request), 1);
        EXPECT_EQ(written().substr(0, 26), record(0x43707273, 3, uint32_t(time), 8));
    }
    EXPECT_TRUE(TheRecorder().boxes.empty());
}

// A host that asks for the failure gets it as a value in place of the box: the problem, the
// path, the box's last line and text, and after a failed system call the system's words.
TEST_F(HostTest, RunHandsTheFailureToAHostThatAsksForIt) {
    auto run = library.Find<PboRunExport>(VELKOR_RUN);
    struct Seen {
        std::string problem, path, lastLine, box;
        DWORD error = 0;
        bool reason = false;
        int count = 0;
    } seen;
    VelkorRequest request{};
    request.size = sizeof request;
    request.operation = VELKOR_OPERATION_UNPACK;
    request.owner = kOwner;
    request.context = &seen;
    request.failed = [](void* context, const VelkorFailure* failure) {
        Seen& s = *static_cast<Seen*>(context);
        s = Seen{failure->problem, failure->path,        failure->lastLine,
                 failure->boxText, failure->systemError, failure->reason != nullptr,
                 s.count + 1};
    };
    std::string missing = dir / "missing.pbo";
    request.source = missing.c_str();
    EXPECT_EQ(run(&request), 0);
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.problem, "File does not exists");
    EXPECT_EQ(seen.path, missing);
    EXPECT_EQ(seen.lastLine, "Process abortred.");
    EXPECT_EQ(seen.box, "File does not exists: \r\n" + missing + "\r\nProcess abortred.");
    EXPECT_EQ(seen.error, 0u);
    EXPECT_FALSE(seen.reason);

    // The output folder's place is taken by a file: making it fails with the system's error.
    WriteText(dir / "src/a.txt", "aaa");
    auto pack = library.Find<PboWorkExport>(VELKOR_PACK);
    ASSERT_EQ(pack(kOwner, (dir / "src").c_str(), dir.path.c_str(), kBar, kLabel), 1);
    WriteText(dir / "out/src", "a file");
    std::string archive = dir / "src.pbo", out = dir / "out";
    request.source = archive.c_str();
    request.destination = out.c_str();
    EXPECT_EQ(run(&request), 0);
    EXPECT_EQ(seen.count, 2);
    EXPECT_EQ(seen.problem, "Cann't create folder");
    EXPECT_NE(seen.error, 0u);
    EXPECT_TRUE(seen.reason);
    EXPECT_TRUE(TheRecorder().boxes.empty());
}

TEST_F(HostTest, FailuresGoToTheHostsMessageBox) {
    auto unpack = library.Find<PboWorkExport>(VELKOR_DECOMPRESS);
    std::string missing = dir / "missing.pbo";
    EXPECT_EQ(unpack(kOwner, missing.c_str(), nullptr, kBar, kLabel), 0);
    ASSERT_EQ(TheRecorder().boxes.size(), 1u);
    const Box& box = TheRecorder().boxes[0];
    EXPECT_EQ(box.owner, kOwner);
    EXPECT_EQ(box.caption, "Error has occured");
    EXPECT_EQ(box.style, MB_OK);
    EXPECT_EQ(box.text, "File does not exists: \r\n" + missing + "\r\nProcess abortred.");
    EXPECT_TRUE(TheRecorder().sent.empty());
}

// Memory that runs out half-way through a call ends it with the operation's own failure, in
// a box, and nothing escapes the export: here reading an entry of 64 MB, in a child process
// that may take 32 MB more than it holds.
TEST_F(HostTest, MemoryThatRunsOutEndsTheCallWithItsFailure) {
    constexpr int32_t kSize = 64 << 20;
    const std::string archive = dir / "big.pbo";
    {
        Bytes head;
        PutRecord(head, "big.bin", 0, kSize, 0, kSize);
        PutEnd(head);
        std::ofstream out(archive, std::ios::binary);
        out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
        out.seekp(std::streamoff(head.size()) + kSize - 1);
        out.put('x');
    }
    auto unpack = library.Find<PboWorkExport>(VELKOR_DECOMPRESS);
    const std::string out = dir / "out";
    auto child = [&] {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t room = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (32 << 20);
        const rlimit limit{room, room};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
        const BOOLEAN result = unpack(kOwner, archive.c_str(), out.c_str(), kBar, kLabel);
        const std::vector<Box>& boxes = TheRecorder().boxes;
        const bool told =
            boxes.size() == 1 && boxes[0].text == "Not enough memory to unpack: \r\n" + archive +
                                                      "\r\nProcess abortred.";
        _exit(result == 0 && told ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST_F(HostTest, UnpackSendsItsStagesInOrder) {
    WriteText(dir / "src/x.txt", "xyz");
    auto compress = library.Find<PboWorkExport>(VELKOR_COMPRESS);
    auto unpack = library.Find<PboWorkExport>(VELKOR_DECOMPRESS);
    ASSERT_EQ(compress(nullptr, (dir / "src").c_str(), dir.path.c_str(), nullptr, nullptr), 1);
    EXPECT_TRUE(TheRecorder().sent.empty()); // null windows get nothing
    EXPECT_EQ(unpack(kOwner, (dir / "src.pbo").c_str(), (dir / "out").c_str(), kBar, kLabel), 1);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"range 0 1000", "pos 0", "text load file",
                                                 "text read entries", "text 0 %", "pos 1000",
                                                 "text 100 %"}));
    EXPECT_EQ(ReadText(dir / "out/src/x.txt"), "xyz");
}

// A host that draws its own progress is told the bytes done and total and the entry at hand,
// and each entry written once, in table order (an empty one too, one left out never), while
// its windows get exactly the messages the work export sends.
TEST_F(HostTest, RunTellsAHostItsProgressBesideTheWindows) {
    WriteText(dir / "src/a.txt", "aaa");
    WriteText(dir / "src/e.txt", "");
    WriteText(dir / "src/sub/b.txt", "bbbbb");
    auto run = library.Find<PboRunExport>(VELKOR_RUN);
    struct Seen {
        std::vector<std::string> written;
        ULONGLONG done = 0, total = 0;
        bool backwards = false;
    };
    struct Case {
        DWORD operation;
        const char* work;
        std::vector<LPCSTR> patterns;
        std::vector<std::string> written;
    };
    const std::vector<std::string> all = {"a.txt", "e.txt", "sub\\b.txt"};
    for (const Case& c : {Case{VELKOR_OPERATION_PACK, VELKOR_PACK, {}, all},
                          Case{VELKOR_OPERATION_COMPRESS, VELKOR_COMPRESS, {}, all},
                          Case{VELKOR_OPERATION_UNPACK, VELKOR_DECOMPRESS, {}, all},
                          Case{VELKOR_OPERATION_UNPACK, nullptr, {"sub/*"}, {"sub\\b.txt"}}}) {
        SCOPED_TRACE(c.operation);
        const bool unpack = c.operation == VELKOR_OPERATION_UNPACK;
        std::string source = unpack ? dir / "src.pbo" : dir / "src";
        std::string destination = unpack ? dir / "out" : dir.path;
        std::vector<std::string> expected;
        if (c.work) {
            TheRecorder() = Recorder{};
            auto work = library.Find<PboWorkExport>(c.work);
            ASSERT_EQ(work(kOwner, source.c_str(), destination.c_str(), kBar, kLabel), 1);
            expected = Trace();
        }
        Seen seen;
        VelkorRequest request{};
        request.size = sizeof request;
        request.operation = c.operation;
        request.owner = kOwner;
        request.source = source.c_str();
        request.destination = destination.c_str();
        request.bar = kBar;
        request.label = kLabel;
        request.patterns = c.patterns.data();
        request.patternCount = DWORD(c.patterns.size());
        request.context = &seen;
        request.progress = [](void* context, const VelkorProgress* note) {
            Seen& s = *static_cast<Seen*>(context);
            s.backwards = s.backwards || note->done < s.done;
            s.done = note->done;
            s.total = note->total;
            if (note->written) s.written.push_back(note->entry ? note->entry : "(none)");
        };
        TheRecorder() = Recorder{};
        ASSERT_EQ(run(&request), 1);
        if (c.work) {
            EXPECT_EQ(Trace(), expected);
        }
        EXPECT_EQ(seen.written, c.written);
        EXPECT_FALSE(seen.backwards);
        EXPECT_EQ(seen.done, 8u);
        EXPECT_EQ(seen.total, 8u);
    }
}
