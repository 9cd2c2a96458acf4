/*
 * Runs the progress functions against a report whose host calls land in one shared recorder, then
 * compares what was sent, dispatched or left queued with the exact expected order.
 */
#include "pbo/progress.h"

#include <gtest/gtest.h>

#include "support.h"

using namespace pbo;

TEST(Progress, UpdateDropsFractions) {
    struct Case {
        int64_t done, total;
        const char* position;
        const char* label;
    };
    // Both figures are cut, not rounded: 999 of 1000 is 99.9 percent and shows 99. The two-billion
    // case gives 931 only if done times 1000 is worked out in 64 bits, and a total of zero must
    // give 0 instead of dividing.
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
    // The upper limit sits in the high 16 bits and the lower limit, 0, in the low ones, so 1000
    // becomes 65536000.
    EXPECT_EQ(TheRecorder().sent[0].lParam, LPARAM(1000) << 16);
    EXPECT_EQ(TheRecorder().sent[0].wParam, 0u);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"range 0 1000", "pos 0"}));
}

TEST(Progress, PumpDeliversUntilQuitAndLosesIt) {
    Report report = RecordingReport();
    MSG click{FakeWindow(7), WM_LBUTTONDOWN, 0, 0, 0, {}};
    MSG quit{nullptr, WM_QUIT, 0, 0, 0, {}};
    MSG later{FakeWindow(7), WM_COMMAND, 5, 0, 0, {}};
    // The quit stands in the middle so that one pump shows both sides of it.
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
    // The host functions stay set here, so only the null window handles can keep the messages
    // back.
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
