#include "pbo/progress.h"

#include <gtest/gtest.h>

#include "pbo/file_times.h"
#include "support.h"

using namespace pbo;

TEST(Progress, UpdateDropsFractions) {
    struct Case {
        int64_t done, total;
        const char* position;
        const char* label;
    };
    for (Case c : {Case{1000, 1000, "pos 1000", "text 100 %"}, Case{1, 3, "pos 333", "text 33 %"},
                   Case{0, 7, "pos 0", "text 0 %"}, Case{999, 1000, "pos 999", "text 99 %"},
                   Case{53, 100, "pos 530", "text 53 %"},
                   Case{2'000'000'000, 2'147'483'647, "pos 931", "text 93 %"},
                   Case{0, 0, "pos 0", "text 0 %"}}) {
        Report report = RecordingReport();
        UpdateProgress(report, c.done, c.total);
        EXPECT_EQ(Trace(), (std::vector<std::string>{c.position, c.label})) << c.done;
    }
}

TEST(Progress, RangeIsMadeLikeMakeLParam) {
    Report report = RecordingReport();
    ResetProgress(report);
    ASSERT_EQ(TheRecorder().sent.size(), 2u);
    EXPECT_EQ(TheRecorder().sent[0].lParam, LPARAM(1000) << 16);
    EXPECT_EQ(TheRecorder().sent[0].wParam, 0u);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"range 0 1000", "pos 0"}));
}

TEST(Progress, PumpDeliversUntilQuitAndLosesIt) {
    Report report = RecordingReport();
    MSG click{FakeWindow(7), WM_LBUTTONDOWN, 0, 0, 0, {}};
    MSG quit{nullptr, WM_QUIT, 0, 0, 0, {}};
    MSG later{FakeWindow(7), WM_COMMAND, 5, 0, 0, {}};
    TheRecorder().queue = {click, quit, later};
    PumpMessages(report);
    Recorder& r = TheRecorder();
    ASSERT_EQ(r.dispatched.size(), 1u);
    EXPECT_EQ(r.dispatched[0].message, UINT(WM_LBUTTONDOWN));
    EXPECT_EQ(r.translated.size(), 1u);
    ASSERT_EQ(r.queue.size(), 1u); // the quit is gone, the message behind it stays
    EXPECT_EQ(r.queue.front().message, UINT(WM_COMMAND));
}

TEST(Progress, NullWindowsAndConsoleHostGetNothing) {
    Report report = RecordingReport();
    report.controls = {};
    UpdateProgress(report, 1, 2);
    SetControlText(report, nullptr, "x");
    EXPECT_TRUE(TheRecorder().sent.empty());

    Report console; // no host functions: nothing is called
    console.controls = {FakeWindow(2), FakeWindow(3)};
    UpdateProgress(console, 1, 2);
    PumpMessages(console);
    EXPECT_TRUE(TheRecorder().sent.empty());
}

TEST(Progress, ErrorBoxCarriesCaptionAndOwner) {
    Report report = RecordingReport();
    ShowErrorBox(report, "one\r\ntwo");
    ASSERT_EQ(TheRecorder().boxes.size(), 1u);
    const Box& box = TheRecorder().boxes[0];
    EXPECT_EQ(box.owner, FakeWindow(1));
    EXPECT_EQ(box.text, "one\r\ntwo");
    EXPECT_EQ(box.caption, "Error has occured");
    EXPECT_EQ(box.style, MB_OK);
}

namespace {

FILETIME FileTimeOfUnix(int64_t seconds, int64_t ticks = 0) {
    uint64_t value = uint64_t((seconds + 11'644'473'600) * 10'000'000 + ticks);
    return FILETIME{DWORD(value), DWORD(value >> 32)};
}

int64_t UnixOfFileTime(const FILETIME& time) {
    uint64_t value = uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime;
    return int64_t(value / 10'000'000) - 11'644'473'600;
}

} // namespace

using TimeStamps = TimeZoneTest;

TEST_F(TimeStamps, FileTimeToPboTimeDropsPartsOfASecond) {
    SetTimeZone("UTC0");
    EXPECT_EQ(StandardBias(), 0);
    EXPECT_EQ(FileTimeToPboTime(FileTimeOfUnix(1'120'737'600), 0), 1'120'737'600);
    EXPECT_EQ(FileTimeToPboTime(FileTimeOfUnix(1'120'737'600, 9'990'000), 0), 1'120'737'600);
    // One hour east of UTC, no daylight saving: the local count plus the bias is UTC again.
    SetTimeZone("XYZ-1");
    EXPECT_EQ(StandardBias(), -60);
    EXPECT_EQ(FileTimeToPboTime(FileTimeOfUnix(1'120'737'600), StandardBias()), 1'120'737'600);
}

TEST_F(TimeStamps, PboTimeToFileTimeGoesThroughDosTime) {
    SetTimeZone("XYZ-1");
    struct Case {
        int32_t timeStamp;
        int64_t utc; // -1: no time
    };
    for (Case c : {Case{1'000'000'000, 1'000'000'000}, Case{1'000'000'001, 1'000'000'000},
                   Case{0, -1}, Case{-1, -1}, Case{315'532'800 - 3601, -1},
                   Case{315'532'800 - 3600, 315'532'800 - 3600}}) {
        std::optional<FILETIME> time = PboTimeToFileTime(c.timeStamp, -60);
        if (c.utc < 0) {
            EXPECT_FALSE(time) << c.timeStamp;
        } else {
            ASSERT_TRUE(time) << c.timeStamp;
            EXPECT_EQ(UnixOfFileTime(*time), c.utc) << c.timeStamp;
        }
    }
}

TEST(Progress, WithoutHostWindowsBoxesAreLinesOnStandardError) {
    // This test program exports no window functions, so the console form applies.
    Report report = MakeReport(FakeWindow(1), FakeWindow(2), FakeWindow(3));
    EXPECT_FALSE(report.host.HasWindows());
    testing::internal::CaptureStderr();
    ShowErrorBox(report, "File does not exists: \r\nx.pbo\r\nProcess abortred.");
    ShowErrorBox(report, "tab\there");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error has occured: File does not exists:  x.pbo Process abortred.\n"
              "Error has occured: tab\there\n");
}
