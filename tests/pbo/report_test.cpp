/*
 * Checks ShowErrorBox in both its forms: a recording host keeps the box's owner, text, caption and
 * style, while a report made without window functions prints one line per call on standard error.
 */
#include "pbo/report.h"

#include <gtest/gtest.h>

#include "support.h"

using namespace pbo;

TEST(Report, ErrorBoxCarriesCaptionAndOwner) {
    Report report = RecordingReport();
    ShowErrorBox(report, "one\r\ntwo");
    ASSERT_EQ(TheRecorder().boxes.size(), 1u);
    const Box& box = TheRecorder().boxes[0];
    EXPECT_EQ(box.owner, FakeWindow(1));
    EXPECT_EQ(box.text, "one\r\ntwo");
    EXPECT_EQ(box.caption, "Error has occured");
    EXPECT_EQ(box.style, MB_OK);
}

TEST(Report, WithoutHostWindowsBoxesAreLinesOnStandardError) {
    // This test program exports no window functions, so the console form applies.
    Report report = MakeReport(FakeWindow(1), FakeWindow(2), FakeWindow(3));
    EXPECT_FALSE(report.host.HasWindows());
    testing::internal::CaptureStderr();
    ShowErrorBox(report, "File does not exists: \r\nx.pbo\r\nProcess abortred.");
    ShowErrorBox(report, "tab\there");
    // Each "\r\n" has become one space, so after the colon, which brings its own, there are two.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error has occured: File does not exists:  x.pbo Process abortred.\n"
              "Error has occured: tab\there\n");
}
