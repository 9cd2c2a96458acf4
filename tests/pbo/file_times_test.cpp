/*
 * Checks the conversions between Windows file times and the 32-bit time stamps of archive entries.
 * Two helpers translate Unix seconds to FILETIME and back, so expectations can be written as plain
 * seconds. Each test sets the time zone before it asks for the bias or the local offset, since
 * both depend on it.
 */
#include "pbo/file_times.h"

#include <gtest/gtest.h>

#include "support.h"

using namespace pbo;

namespace {

FILETIME FileTimeOfUnix(int64_t seconds, int64_t ticks = 0) {
    // FILETIME counts ticks of 100 ns from 1601, which is 11,644,473,600 seconds before 1970.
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
    EXPECT_EQ(FileTimeToPboTime(FileTimeOfUnix(1'120'737'600), 0, LocalOffsetNow()), 1'120'737'600);
    EXPECT_EQ(FileTimeToPboTime(FileTimeOfUnix(1'120'737'600, 9'990'000), 0, LocalOffsetNow()),
              1'120'737'600);
    // One hour east of UTC, no daylight saving: the local count plus the bias is UTC again.
    SetTimeZone("XYZ-1");
    EXPECT_EQ(StandardBias(), -60);
    EXPECT_EQ(FileTimeToPboTime(FileTimeOfUnix(1'120'737'600), StandardBias(), LocalOffsetNow()),
              1'120'737'600);
}

TEST_F(TimeStamps, PboTimeToFileTimeGoesThroughDosTime) {
    SetTimeZone("XYZ-1");
    struct Case {
        int32_t timeStamp;
        int64_t utc; // -1: no time
    };
    // DOS time has steps of two seconds, so 1,000,000,001 falls back to 1,000,000,000. It starts
    // at 1980 in local time: one hour east, that is 315,532,800 - 3600 in UTC, and one second
    // earlier gives no time.
    for (Case c : {Case{1'000'000'000, 1'000'000'000}, Case{1'000'000'001, 1'000'000'000},
                   Case{0, -1}, Case{-1, -1}, Case{315'532'800 - 3601, -1},
                   Case{315'532'800 - 3600, 315'532'800 - 3600}}) {
        std::optional<FILETIME> time = PboTimeToFileTime(c.timeStamp, -60, LocalOffsetNow());
        if (c.utc < 0) {
            EXPECT_FALSE(time) << c.timeStamp;
        } else {
            ASSERT_TRUE(time) << c.timeStamp;
            EXPECT_EQ(UnixOfFileTime(*time), c.utc) << c.timeStamp;
        }
    }
}
