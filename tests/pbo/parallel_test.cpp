// Packing and unpacking on one thread and on many: the same archive bytes, the same files,
// and the same messages, pumps and boxes in the same order, on success and when a call fails
// half-way; no worker is left running when a call returns.
#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include "fault_support.h"
#include "pbo/core/encoder.h"
#include "pbo/core/entry_table.h"
#include "pbo/entry_feed.h"
#include "pbo/files.h"
#include "pbo/ordered_pool.h"
#include "pbo/ordered_writes.h"
#include "pbo/write_order.h"
#include "support/codec_threads.h"

using namespace pbo;

namespace {

const int kThreadCounts[] = {1, 2, 8};

// Text with repeats at every distance, so that files end groups on many counts.
Bytes Generated(std::size_t size, unsigned seed) {
    static const char* const kWords[] = {
        "class ", "{\r\n", "};\r\n", "scope = ", "2;", " ", "model", "\t"};
    return GeneratedText(size, seed, kWords, 4);
}

// Many small files, empty ones, and a few large enough to be encoded while others wait.
void MakeTree(const std::string& root) {
    std::mt19937 random(7);
    for (int i = 0; i < 150; ++i) {
        const std::string folder = i % 3 == 0 ? "deep/er/" : i % 3 == 1 ? "side/" : "";
        const std::size_t size = i % 17 == 0 ? 0 : random() % 9000;
        WriteBytes(root + "/" + folder + "f" + std::to_string(i) + ".txt", Generated(size, i));
    }
    WriteBytes(root + "/big/a.bin", Generated(2'500'000, 1000));
    WriteBytes(root + "/big/b.bin", Generated(700'000, 1001));
}

// Everything the host sees, in order: each message, each pump and each box.
std::vector<std::string> g_log;

void LogSend(const Sent& sent) {
    if (sent.message == PBM_SETRANGE)
        g_log.push_back("range");
    else if (sent.message == PBM_SETPOS)
        g_log.push_back("pos " + std::to_string(sent.wParam));
    else if (sent.message == WM_SETTEXT)
        g_log.push_back("text " + sent.text);
    else
        g_log.push_back("other " + std::to_string(sent.message));
}

BOOL WINAPI LogPeek(LPMSG msg, HWND window, UINT first, UINT last, UINT remove) {
    g_log.push_back("pump");
    return RecordPeek(msg, window, first, last, remove);
}

int WINAPI LogBox(HWND, LPCSTR text, LPCSTR, UINT) {
    g_log.push_back(std::string("box ") + text);
    return IDOK;
}

Report LoggingReport() {
    Report report = RecordingReport();
    TheRecorder().onSend = &LogSend;
    report.host.peekMessage = &LogPeek;
    report.host.messageBox = &LogBox;
    g_log.clear();
    return report;
}

int ThreadsOfThisProcess() {
    int count = 0;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (dirent* entry = ::readdir(tasks))
            count += entry->d_name[0] != '.';
        ::closedir(tasks);
    }
    return count;
}

// True once the process is back to `count` threads. A joined thread may still be listed for
// a moment while the system finishes its exit; one that was never joined stays.
bool BackTo(int count) {
    for (int wait = 0; wait < 2000; ++wait) {
        if (ThreadsOfThisProcess() == count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// One call's result and everything it left to compare.
struct Outcome {
    bool result;
    std::vector<std::string> log;
    Bytes archive;
    std::map<std::string, Bytes> tree;
};

// Compared field by field, so that a difference shows without dumping the bytes.
void ExpectSame(const Outcome& got, const Outcome& expected) {
    EXPECT_EQ(got.result, expected.result);
    EXPECT_EQ(got.log, expected.log);
    EXPECT_TRUE(got.archive == expected.archive) << "the archives differ";
    EXPECT_TRUE(got.tree == expected.tree) << "the unpacked files differ";
}

struct ParallelTest : TimeZoneTest {
    void SetUp() override {
        SetTimeZone("UTC0");
        // A sanitizer's runtime starts a thread of its own with the first thread made: made
        // here, it is there before any count is taken.
        std::thread([] {}).join();
    }

    Outcome Pack(int threads, const std::string& source, const std::string& dest) {
        const CodecThreadsFor count(threads);
        const int before = ThreadsOfThisProcess();
        Report report = LoggingReport();
        Outcome outcome{PackFolder(report, source, dest, PackKind::compressed), g_log, {}, {}};
        EXPECT_TRUE(BackTo(before)) << "a worker outlived the call";
        outcome.archive = ReadBytes(dest + "/" + fs::path(source).filename().string() + ".pbo");
        return outcome;
    }
    Outcome Unpack(int threads, const std::string& archive, const std::string& dest) {
        const CodecThreadsFor count(threads);
        const int before = ThreadsOfThisProcess();
        fs::remove_all(dest);
        fs::create_directories(dest);
        Report report = LoggingReport();
        Outcome outcome{UnpackArchive(report, archive, dest), g_log, {}, TreeOf(dest)};
        EXPECT_TRUE(BackTo(before)) << "a worker outlived the call";
        return outcome;
    }

    Scratch dir;
};

} // namespace

TEST_F(ParallelTest, PackedArchiveAndMessagesDoNotDependOnThreads) {
    MakeTree(dir / "src");
    fs::create_directories(dir / "dest");
    const Outcome one = Pack(1, dir / "src", dir / "dest");
    ASSERT_TRUE(one.result);
    ASSERT_GT(one.archive.size(), 1'000'000u);
    // Marks inside files, not only one update per file.
    const std::size_t updates = std::count(one.log.begin(), one.log.end(), "pump");
    EXPECT_GT(updates, 150u);
    for (int threads : kThreadCounts) {
        SCOPED_TRACE(threads);
        fs::remove(dir / "dest/src.pbo.bak");
        ExpectSame(Pack(threads, dir / "src", dir / "dest"), one);
    }

    // And unpacked again, on each number of threads.
    const Outcome unpacked = Unpack(1, dir / "dest/src.pbo", dir / "out");
    ASSERT_TRUE(unpacked.result);
    EXPECT_TRUE(TreeOf(dir / "out/src") == TreeOf(dir / "src"));
    for (int threads : kThreadCounts) {
        SCOPED_TRACE(threads);
        ExpectSame(Unpack(threads, dir / "dest/src.pbo", dir / "out"), unpacked);
    }
}

TEST_F(ParallelTest, AFileWhoseBlockGoesInPiecesPacksAndUnpacksAlikeOnEveryCount) {
    // Files before and after one of 49 MiB of bytes that hardly repeat, whose block, larger
    // still, is written in pieces as it is encoded and read in pieces as it is decoded.
    WriteText(dir / "src/a.txt", "first");
    Bytes large(std::size_t(49) << 20);
    uint32_t state = 1;
    for (uint8_t& byte : large) {
        state = state * 1664525u + 1013904223u;
        byte = uint8_t(state >> 24);
    }
    WriteBytes(dir / "src/b.bin", large);
    WriteText(dir / "src/c.txt", "after the large one");
    fs::create_directories(dir / "dest");
    const Outcome one = Pack(1, dir / "src", dir / "dest");
    ASSERT_TRUE(one.result);
    ASSERT_GT(one.archive.size(), std::size_t(49) << 20);
    for (int threads : kThreadCounts) {
        SCOPED_TRACE(threads);
        fs::remove(dir / "dest/src.pbo.bak");
        ExpectSame(Pack(threads, dir / "src", dir / "dest"), one);
    }
    // Whole, and cut inside the large block: the same files and messages on every count.
    const std::string archive = dir / "dest/src.pbo";
    for (bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut" : "whole");
        if (cut) fs::resize_file(archive, one.archive.size() - (std::size_t(20) << 20));
        const Outcome unpacked = Unpack(1, archive, dir / "out");
        EXPECT_EQ(unpacked.result, !cut);
        if (cut) {
            EXPECT_EQ(ReadBytes(dir / "out/src/a.txt"), Text("first"));
        } else {
            EXPECT_TRUE(TreeOf(dir / "out/src") == TreeOf(dir / "src"));
        }
        for (int threads : kThreadCounts) {
            SCOPED_TRACE(threads);
            ExpectSame(Unpack(threads, archive, dir / "out"), unpacked);
        }
    }
}

TEST_F(ParallelTest, PackingThatFailsHalfWayFailsAlikeOnEveryCount) {
    MakeTree(dir / "src");
    struct Case {
        const char* what;
        std::string dest;
        std::size_t diskSize; // 0: no small disk
    };
    const Case cases[] = {
        {"a file that does not read as listed", dir / "dest", 0},
        {"a disk that fills up", dir / "disk", 400 << 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<SmallDisk> disk;
        if (c.diskSize) {
            disk.emplace(c.dest, c.diskSize);
            if (!disk->mounted) GTEST_SKIP() << disk->error;
        } else {
            // A system file lists as 4096 bytes and reads as a few: mounted over a file of
            // the tree, it fails when its turn comes, however far ahead files are read.
            fs::create_directories(c.dest);
            WriteText(dir / "src/side/lost.txt", "");
            UsePrivateMounts();
            if (::mount("/sys/devices/system/cpu/online", (dir / "src/side/lost.txt").c_str(),
                        nullptr, MS_BIND, nullptr) != 0)
                GTEST_SKIP() << "cannot bind a system file";
        }
        const Outcome one = Pack(1, dir / "src", c.dest);
        ASSERT_FALSE(one.result);
        ASSERT_EQ(std::count_if(one.log.begin(), one.log.end(),
                                [](const std::string& line) { return line.rfind("box ", 0) == 0; }),
                  1);
        EXPECT_GT(std::count(one.log.begin(), one.log.end(), "pump"), 10);
        for (int threads : kThreadCounts) {
            SCOPED_TRACE(threads);
            ExpectSame(Pack(threads, dir / "src", c.dest), one);
        }
        if (!c.diskSize) ::umount2((dir / "src/side/lost.txt").c_str(), MNT_DETACH);
        fs::remove(dir / "src/side/lost.txt");
    }
}

namespace {

// An archive of compressed and stored entries, some damaged in the ways a worker reading
// ahead must not be misled by; `files` receives the entries' contents.
// With `meeting`, some names meet: a duplicate, a file beside a folder spelled in another
// case, and last a file below another entry's file, where the unpack stops.
Bytes ArchiveWithDamage(bool damaged, std::map<std::string, Bytes>* contents = nullptr,
                        bool meeting = false) {
    struct File {
        std::string name;
        Bytes data;
        bool compressed;
    };
    std::vector<File> files;
    for (int i = 0; i < 60; ++i)
        files.push_back({"f" + std::to_string(i), Generated(i * 397 % 7000 + 1, i), i % 4 != 0});
    if (meeting) {
        const std::pair<int, const char*> names[] = {{5, "d\\x"}, {6, "D"}, {7, "dup"}, {8, "dup"}};
        for (const auto& [index, name] : names)
            files[std::size_t(index)].name = name;
    }
    files.push_back({"large", Generated(1'300'000, 99), true});
    files.push_back({"after", Generated(5000, 98), true});
    if (meeting) {
        files.push_back({"e", Generated(300, 97), true});
        files.push_back({"e\\y", Generated(300, 96), true});
    }
    if (contents)
        for (const File& file : files)
            (*contents)["game/" + file.name] = file.data;
    std::vector<Bytes> blocks;
    Bytes archive;
    for (std::size_t i = 0; i < files.size(); ++i) {
        Bytes block = files[i].data;
        if (files[i].compressed) {
            block.clear();
            CompressEntry(files[i].data, block);
        }
        int32_t dataSize = int32_t(block.size());
        if (damaged && i == 10) block[block.size() / 2] ^= 0x40; // a checksum that fails
        if (damaged && i == 21) dataSize += 3;                   // a size past the block
        if (damaged && i == 30) dataSize -= 5;                   // a size short of it
        if (damaged && i == files.size() - 1) { // distance 0 first: nothing decoded
            block[0] = 0x00;
            block[1] = block[2] = 0x00;
        }
        PutRecord(archive, files[i].name, files[i].compressed ? kCompressedMethod : 0,
                  files[i].compressed ? int32_t(files[i].data.size()) : 0, 0, dataSize);
        blocks.push_back(block);
    }
    PutEnd(archive);
    for (const Bytes& block : blocks)
        Append(archive, block);
    return archive;
}

} // namespace

TEST_F(ParallelTest, UnpackingGivesTheSameFilesAndMessagesOnEveryCount) {
    const Bytes whole = ArchiveWithDamage(false);
    std::map<std::string, Bytes> contents;
    const Bytes damaged = ArchiveWithDamage(true, &contents);
    struct Case {
        const char* what;
        Bytes archive;
        std::size_t diskSize = 0;
    };
    const std::vector<Case> cases = {
        {"intact", whole},
        {"damaged entries", damaged},
        {"names that meet", ArchiveWithDamage(false, nullptr, true)},
        {"cut inside the large entry", Bytes(whole.begin(), whole.end() - 400'000)},
        {"cut inside the last entry", Bytes(whole.begin(), whole.end() - 10)},
        {"a disk that fills up", whole, 512 << 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(dir / "game.pbo", c.archive);
        std::optional<SmallDisk> disk;
        if (c.diskSize) {
            disk.emplace(dir / "disk", c.diskSize);
            if (!disk->mounted) GTEST_SKIP() << disk->error;
        }
        const std::string dest = c.diskSize ? dir / "disk/out" : dir / "out";
        const Outcome one = Unpack(1, dir / "game.pbo", dest);
        if (c.archive == damaged) {
            // Two boxes; the sizes that do not fit their blocks mislead nothing.
            EXPECT_TRUE(one.result);
            EXPECT_EQ(std::count_if(
                          one.log.begin(), one.log.end(),
                          [](const std::string& line) { return line.rfind("box CRC", 0) == 0; }),
                      2);
            for (const auto& [name, data] : contents) {
                if (name != "game/f10" && name != "game/after") {
                    EXPECT_TRUE(one.tree.at(name) == data) << name;
                }
            }
        }
        EXPECT_GT(std::count(one.log.begin(), one.log.end(), "pump"), 60);
        for (int threads : kThreadCounts) {
            SCOPED_TRACE(threads);
            ExpectSame(Unpack(threads, dir / "game.pbo", dest), one);
        }
    }
}

TEST_F(ParallelTest, UnpackingEntriesTooLargeToHoldTogetherGivesTheSameOnEveryCount) {
    // Two stored entries of 45 MiB side by side are more than may be held at once (the largest
    // entry and 40 MiB): the second is read only once the first is written. Compressed entries
    // around them put the writes on a thread of their own.
    Bytes large[2] = {Bytes(45 << 20), Bytes(45 << 20)};
    for (int which = 0; which < 2; ++which)
        for (std::size_t i = 0; i < large[which].size(); ++i)
            large[which][i] = uint8_t(i * (which ? 31 : 7) + (i >> 12));
    Bytes archive;
    PutRecord(archive, "first", kCompressedMethod, 5, 0, int32_t(kFiveA.size()));
    PutRecord(archive, "a.bin", 0, 0, 0, int32_t(large[0].size()));
    PutRecord(archive, "b.bin", 0, 0, 0, int32_t(large[1].size()));
    PutRecord(archive, "last", kCompressedMethod, 5, 0, int32_t(kFiveA.size()));
    PutEnd(archive);
    Append(archive, kFiveA);
    Append(archive, large[0]);
    Append(archive, large[1]);
    Append(archive, kFiveA);
    WriteBytes(dir / "game.pbo", archive);
    archive = Bytes();

    const Outcome one = Unpack(1, dir / "game.pbo", dir / "out");
    ASSERT_TRUE(one.result);
    EXPECT_TRUE(one.tree.at("game/a.bin") == large[0]);
    EXPECT_TRUE(one.tree.at("game/b.bin") == large[1]);
    for (int threads : kThreadCounts) {
        SCOPED_TRACE(threads);
        ExpectSame(Unpack(threads, dir / "game.pbo", dir / "out"), one);
    }
}

TEST(WriteOrder, EntriesWhosePathsMeetAreWrittenInTurn) {
    struct Case {
        std::vector<std::string> names;
        std::vector<bool> alone;
    };
    const std::vector<Case> cases = {
        {{"a", "b\\c", "b\\d"}, {false, false, false}},
        {{"x", "y", "x"}, {true, false, true}},            // the same path twice
        {{"d", "d\\e"}, {true, true}},                     // a file where a folder goes
        {{"d\\e", "D"}, {true, true}},                     // only the case differs
        {{"a\\\\b", "a\\.\\b"}, {true, true}},             // spelled apart, one file
        {{"\u00e9", "\u00c9"}, {true, true}},              // case the system may fold
        {{"..\\out", "in"}, {false, false}},               // left out: never written
        {{std::string(300, 'n'), "short"}, {true, false}}, // cut to the longest path
    };
    for (const Case& c : cases) {
        std::vector<PboEntry> entries;
        for (const std::string& name : c.names)
            entries.push_back(PboEntry{.fileName = name});
        EXPECT_EQ(WritesThatMeet(entries, "/tmp/out"), c.alone) << c.names.front();
    }
}

TEST_F(ParallelTest, PoolStartsJobsInOrderKeepsAloneOnesApartAndStartsNothingAfterAFailure) {
    constexpr int kThreads = 4, kJobs = 60, kAlone = 20, kFails = 40;
    std::mutex lock;
    std::vector<std::pair<char, int>> events; // ('s' or 'e', index) as the jobs start and end
    const int before = ThreadsOfThisProcess();
    {
        OrderedPool pool(kThreads);
        for (int i = 0; i < kJobs; ++i) {
            pool.Submit(
                [&, i](ProgressHook) {
                    {
                        std::lock_guard hold(lock);
                        events.push_back({'s', i});
                    }
                    std::this_thread::sleep_for(std::chrono::microseconds(200 + i % 3 * 300));
                    std::lock_guard hold(lock);
                    events.push_back({'e', i});
                    return i != kFails;
                },
                i == kAlone);
        }
        for (int i = 0; i < kFails; ++i) {
            std::optional<bool> outcome = pool.Collect({});
            ASSERT_TRUE(outcome);
            EXPECT_TRUE(*outcome) << i;
        }
        // Were the pool to go on past the failure, every job after it would run meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::optional<bool> failure = pool.Collect({});
        ASSERT_TRUE(failure);
        EXPECT_FALSE(*failure);
        pool.Halt();
        // Those that ran beside the failure give their outcomes; those never started, none.
        std::size_t ranAfter = 0;
        while (pool.Collect({}))
            ++ranAfter;
        std::lock_guard hold(lock);
        std::vector<int> started;
        for (std::size_t at = 0; at < events.size(); ++at) {
            const auto [kind, index] = events[at];
            if (kind != 's') continue;
            started.push_back(index);
            if (index == kAlone) {
                const long ended = std::count_if(events.begin(), events.begin() + long(at),
                                                 [](auto event) { return event.first == 'e'; });
                EXPECT_EQ(ended, kAlone) << "jobs before it still ran";
                EXPECT_EQ(events[at + 1], std::make_pair('e', kAlone)) << "a job ran beside it";
            }
        }
        // Jobs start in order, and none is left running; once the failure is there nothing
        // more starts, so the last jobs never run.
        std::sort(started.begin(), started.end());
        for (std::size_t i = 0; i < started.size(); ++i) {
            EXPECT_EQ(started[i], int(i));
            EXPECT_EQ(std::count(events.begin(), events.end(), std::make_pair('e', int(i))), 1);
        }
        EXPECT_LT(started.size(), std::size_t(kJobs));
        EXPECT_EQ(started.size(), std::size_t(kFails + 1) + ranAfter);
    }
    EXPECT_TRUE(BackTo(before)) << "a worker outlived the pool";
}

// The unpacker writes on one thread where the disk may fill up: the calling thread, running a
// job it collects, must not run it beside the worker's.
TEST_F(ParallelTest, APoolOfOneRunsOneJobAtATimeWhicheverThreadRunsIt) {
    for (int round = 0; round < 20; ++round) {
        OrderedPool pool(1);
        std::atomic<int> running = 0, most = 0;
        for (int i = 0; i < 20; ++i)
            pool.Submit([&](ProgressHook) {
                const int now = ++running;
                most = std::max(most.load(), now);
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                --running;
                return true;
            });
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(pool.Collect({}));
        ASSERT_EQ(most, 1) << "round " << round;
    }
}

TEST_F(ParallelTest, AWriteThatFailsBesideLaterOnesTakesBackWhatTheyMade) {
    // The second write fails only once the two after it have written their files and made
    // their folders beside it; the first is done. What stays is what writing the four in turn
    // leaves: the first's file, and the folder the failed write made for itself.
    const std::string out = dir / "out";
    fs::create_directories(out);
    FileHandle folder(CreateFileA(out.c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ASSERT_TRUE(folder.IsOpen());
    FoldersBelowOutput folders(out, folder.Get());
    const Bytes data{'d', 'a', 't', 'a'};
    std::mutex lock;
    std::condition_variable changed;
    int laterDone = 0, started = 0;
    auto counted = [&](OrderedWrites::Write write, bool later) -> OrderedWrites::Write {
        return [&, write = std::move(write), later](WriteEffects& effects) {
            {
                std::lock_guard hold(lock);
                ++started;
                changed.notify_all();
            }
            WriteFailure failure = write(effects);
            std::lock_guard hold(lock);
            laterDone += later;
            changed.notify_all();
            return failure;
        };
    };
    const struct {
        const char* name;
        bool later;
    } entries[] = {{"kept\\a", false}, {"made\\x\\f", false}, {"made\\y\\b", true}, {"c", true}};
    {
        OrderedWrites writes(out, folder.Get(), 4);
        for (int i = 0; i < 4; ++i) {
            OrderedWrites::Write write = FileWrite(folders, entries[i].name, data, {});
            if (i == 1)
                write = [&](WriteEffects& effects) {
                    // Makes its folders first, as a failing write may; fails once the later
                    // ones are done.
                    folders.Open("made\\x", effects.folders);
                    std::unique_lock hold(lock);
                    changed.wait_for(hold, std::chrono::seconds(10),
                                     [&] { return laterDone == 2; });
                    hold.unlock();
                    return WriteFailure{"failed", "made\\x\\f"};
                };
            writes.Add(counted(std::move(write), entries[i].later), false,
                       FolderOf(entries[i].name));
            // Each starts before the next is given, so that every one gets a writer.
            std::unique_lock hold(lock);
            ASSERT_TRUE(
                changed.wait_for(hold, std::chrono::seconds(10), [&] { return started == i + 1; }));
        }
        std::optional<WriteFailure> first = writes.Take(true);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->problem, nullptr);
        std::optional<WriteFailure> failure = writes.Take(true);
        ASSERT_TRUE(failure);
        EXPECT_STREQ(failure->problem, "failed");
        EXPECT_EQ(laterDone, 2) << "the later writes did not run beside the failing one";
        EXPECT_EQ(writes.Queued(), 0u);
        EXPECT_FALSE(writes.Take(true)) << "a write after the failure gave an outcome";
    }
    std::vector<std::string> left;
    for (const auto& item : fs::recursive_directory_iterator(out))
        left.push_back(fs::relative(item.path(), out).string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"kept", "kept/a", "made", "made/x"}));
}

TEST_F(ParallelTest, TheFeedHoldsNoMoreThanTheLargestEntryAndItsBudgetBeyond) {
    // Thirty entries of 2 MiB: read ahead on many threads and none let go of, the feed stops
    // at the budget (the largest entry and 40 MiB beyond it), and asks for room; each entry
    // let go of lets the next one in.
    constexpr int kEntries = 30;
    constexpr std::size_t kSize = std::size_t(2) << 20;
    constexpr int64_t kMost = int64_t(kSize) + (int64_t(40) << 20);
    Bytes archive;
    for (int i = 0; i < kEntries; ++i)
        PutRecord(archive, "f" + std::to_string(i), 0, 0, 0, int32_t(kSize));
    PutEnd(archive);
    const std::size_t dataStart = archive.size();
    for (int i = 0; i < kEntries; ++i)
        archive.resize(archive.size() + kSize, uint8_t(i));
    const EntryTable table = ReadEntryTable(archive);
    ASSERT_EQ(table.status, TableStatus::complete);
    WriteBytes(dir / "game.pbo", archive);
    const uint64_t size = archive.size();
    archive = Bytes();

    FileHandle file = OpenForReading(dir / "game.pbo");
    EntryFeed feed(file.Get(), size, dataStart, table.entries, 8);
    std::deque<std::span<const uint8_t>> held; // handed out, not let go of
    int64_t processed = 0, roomAsked = 0;
    for (int i = 0; i < kEntries; ++i) {
        std::optional<EntryData> data;
        while (!(data = feed.Next(processed, {}))) {
            ASSERT_FALSE(held.empty()) << "no room with nothing handed out";
            ++roomAsked;
            held.pop_front();
            feed.Release();
        }
        ASSERT_EQ(data->bytes.size(), kSize);
        held.push_back(data->bytes);
        processed += int64_t(kSize);
        int64_t holding = 0;
        for (std::span<const uint8_t> bytes : held) {
            EXPECT_EQ(bytes.front(), bytes.back());
            holding += int64_t(bytes.size());
        }
        EXPECT_EQ(held.back().front(), uint8_t(i)) << "entry " << i;
        EXPECT_LE(holding, kMost);
        EXPECT_LE(feed.Budget().Held(), kMost);
    }
    EXPECT_GT(roomAsked, 0);
}

namespace {

// Bytes this process has read from files so far.
int64_t BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

int64_t g_readAtStart = 0, g_readAtFirstUpdate = -1;

void NoteFirstUpdate(const Sent& sent) {
    if (sent.message == PBM_SETPOS && sent.wParam > 0 && g_readAtFirstUpdate < 0)
        g_readAtFirstUpdate = BytesRead() - g_readAtStart;
}

} // namespace

TEST_F(ParallelTest, PackingReadsAheadNoMoreThanTheLargestFileAndItsBudgetBeyond) {
    // Twenty-four files of 4 MiB on eight threads: what is read before the first file's block
    // is written stays within the budget (about six such files), far from all of them.
    constexpr int kFiles = 24;
    constexpr std::size_t kSize = std::size_t(4) << 20;
    const std::string source = dir / "Tree";
    for (int i = 0; i < kFiles; ++i) {
        Bytes data(kSize);
        for (std::size_t at = 0; at < kSize; ++at)
            data[at] = uint8_t(at / 4096 + i);
        WriteBytes(source + "/f" + std::to_string(i), data);
    }
    fs::create_directories(dir / "out");
    const CodecThreadsFor count(8);
    Report report = RecordingReport();
    TheRecorder().onSend = &NoteFirstUpdate;
    g_readAtFirstUpdate = -1;
    g_readAtStart = BytesRead();
    ASSERT_TRUE(PackFolder(report, source, dir / "out", PackKind::compressed));
    ASSERT_GE(g_readAtFirstUpdate, int64_t(kSize));
    // The largest file's source, block and search, and 64 MiB beside it.
    EXPECT_LE(g_readAtFirstUpdate, int64_t(kSize) * 3 + (int64_t(64) << 20));
}
