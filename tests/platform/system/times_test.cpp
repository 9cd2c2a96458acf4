// Time conversions, the zone's bias and DOS date-times.
#include "support/time_zone.h"
#include "win32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

// A FILETIME counts steps of 100 nanoseconds, ten million to the second.
constexpr ULONGLONG kTicksPerSecond = 10000000;
// The ticks from 1601-01-01, where FILETIME starts, to 1970-01-01, where Unix time starts:
// 11644473600 seconds times ten million.
constexpr ULONGLONG kUnixEpoch = 116444736000000000ull;

// Seconds before 1970 work too: the cast and the product wrap around in unsigned arithmetic, and
// adding the epoch wraps them back. For -1 the result is kUnixEpoch less 10000000.
FILETIME FromUnix(long long seconds) {
    const ULONGLONG ticks = kUnixEpoch + static_cast<ULONGLONG>(seconds) * kTicksPerSecond;
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// The high half is widened to 64 bits before the shift; shifting a 32-bit DWORD by 32 would be
// undefined.
ULONGLONG Ticks(const FILETIME& t) {
    return (ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime;
}

std::string Text(const SYSTEMTIME& t) {
    // Seven 16-bit fields of at most five digits and six separators make 41 characters, so even
    // the invalid dates printed by the tests fit. The weekday is left out and checked separately.
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u", t.wYear, t.wMonth,
                  t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    return text;
}

// Asks about the zone in force at the call, so it must run while the test's zone is still set. A
// negative tm_isdst, meaning unknown, counts as no daylight time.
bool DaylightNow() {
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    return local.tm_isdst > 0;
}

TEST(Times, CalendarFieldsRoundTrip) {
    // The third field is the weekday. It is given as 0, a Sunday, which is wrong for this date and
    // is ignored on the way in; the way back works it out as 4.
    SYSTEMTIME fields = {2005, 7, 0, 7, 12, 0, 0, 999};
    FILETIME time;
    ASSERT_TRUE(SystemTimeToFileTime(&fields, &time));
    // The 999 milliseconds add 9990000 ticks, at 10000 ticks each.
    EXPECT_EQ(Ticks(time), kUnixEpoch + 1120737600ull * kTicksPerSecond + 9990000);
    SYSTEMTIME back;
    ASSERT_TRUE(FileTimeToSystemTime(&time, &back));
    EXPECT_EQ(Text(back), "2005-07-07 12:00:00.999");
    EXPECT_EQ(back.wDayOfWeek, 4); // a Thursday

    const FILETIME origin = {0, 0};
    ASSERT_TRUE(FileTimeToSystemTime(&origin, &back));
    EXPECT_EQ(Text(back), "1601-01-01 00:00:00.000");
    EXPECT_EQ(back.wDayOfWeek, 1); // a Monday

    // 2000 is a leap year because it divides by 400, while the same day in 2001 is the first bad
    // date below.
    SYSTEMTIME leap = {2000, 2, 0, 29, 23, 59, 59, 0};
    EXPECT_TRUE(SystemTimeToFileTime(&leap, &time));
    // Each entry breaks one rule: 29 February in a common year, month 13, hour 24, and a year
    // before the 1601 start.
    for (SYSTEMTIME bad :
         {SYSTEMTIME{2001, 2, 0, 29, 0, 0, 0, 0}, SYSTEMTIME{2001, 13, 0, 1, 0, 0, 0, 0},
          SYSTEMTIME{2001, 1, 0, 1, 24, 0, 0, 0}, SYSTEMTIME{1600, 1, 0, 1, 0, 0, 0, 0}}) {
        EXPECT_FALSE(SystemTimeToFileTime(&bad, &time)) << Text(bad);
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
    }
    // With the top bit set the 64-bit count is negative when read as signed, and such times are
    // refused.
    const FILETIME negative = {0, 0x80000000u};
    EXPECT_FALSE(FileTimeToSystemTime(&negative, &back));
}

TEST(Times, SystemTimeIsNow) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // The two clocks are read one after the other and both are cut to whole seconds, so a
    // difference of up to two seconds is allowed.
    const long long seconds = static_cast<long long>((Ticks(now) - kUnixEpoch) / kTicksPerSecond);
    EXPECT_LE(std::llabs(seconds - static_cast<long long>(time(nullptr))), 2);
}

TEST(Times, ZoneInformation) {
    struct Case {
        const char* rule;
        LONG bias;
        LONG daylightBias;
        bool hasDaylight;
    };
    // The signs in a POSIX zone rule count westward, as Bias does: "<+01>-1" lies one hour east
    // and gives -60, "3:30" lies west and gives 210. DaylightBias is the further change in summer:
    // from -10:30 to -11 is -30.
    const Case cases[] = {
        {"UTC0", 0, 0, false},
        {"<+01>-1", -60, 0, false},
        {"<-0330>3:30", 210, 0, false},
        {"CET-1CEST,M3.5.0,M10.5.0/3", -60, -60, true},
        {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", -630, -30, true}, // southern half
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // Stays in scope to the end of the pass, since both GetTimeZoneInformation and DaylightNow
        // depend on the zone in force.
        const ScopedTimeZone zone(c.rule);
        TIME_ZONE_INFORMATION info;
        const DWORD id = GetTimeZoneInformation(&info);
        EXPECT_EQ(info.Bias, c.bias);
        EXPECT_EQ(info.StandardBias, 0);
        EXPECT_EQ(info.DaylightBias, c.daylightBias);
        // The right answer depends on the day the test runs, so it is worked out from the C
        // library's view of the same zone.
        const DWORD expected = !c.hasDaylight  ? TIME_ZONE_ID_UNKNOWN
                               : DaylightNow() ? TIME_ZONE_ID_DAYLIGHT
                                               : TIME_ZONE_ID_STANDARD;
        EXPECT_EQ(id, expected);
    }
}

// Zones from the system's zone files. The zone in force before the test is put back at its
// end, whatever way the test ends.
class ZoneFileTest : public TimeZoneTest {
  protected:
    // Makes the named zone file the local zone; false when the system has no such file.
    bool Use(const std::string& name) {
        // An unset or empty TZDIR falls back to the usual folder.
        const char* folder = std::getenv("TZDIR");
        const std::string file =
            std::string(folder && *folder ? folder : "/usr/share/zoneinfo") + "/" + name;
        // Checked first because the C library quietly treats an unknown zone name as UTC, and the
        // test would then compare the wrong zone.
        if (!std::filesystem::exists(file)) return false;
        SetTimeZone(name.c_str());
        return true;
    }
};

// Counts seconds east of UTC, daylight saving included, so its sign is opposite to Bias: Berlin
// gives 7200 in summer, where Bias is -60 minutes.
long OffsetNowSeconds() {
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    return local.tm_gmtoff;
}

std::string Name(const uint16_t* name) {
    std::string text;
    // Stops at the first zero or after 32 characters, the size of the name fields, so a name that
    // fills its field isn't read past its end. The cast is enough for the plain ASCII names used
    // here.
    for (size_t i = 0; i < 32 && name[i]; ++i)
        text += static_cast<char>(name[i]);
    return text;
}

// The standard bias is the zone's winter offset, the smaller of its two, also where the zone
// data marks the winter as daylight time with a negative saving (Europe/Dublin).
TEST_F(ZoneFileTest, StandardBiasIsTheWinterOffset) {
    struct Case {
        const char* zone;
        LONG bias;
        LONG daylightBias;
        long summerOffset; // seconds east of UTC
        const char* standardName;
        const char* daylightName;
    };
    const Case cases[] = {
        {"UTC", 0, 0, 0, "UTC", ""},
        {"Europe/Berlin", -60, -60, 7200, "CET", "CEST"},
        {"Europe/Dublin", 0, -60, 3600, "GMT", "IST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // GTEST_SKIP returns from the test, so the zones after a missing one aren't tried either.
        if (!Use(c.zone)) GTEST_SKIP() << "no zone file for " << c.zone << " (package tzdata)";
        TIME_ZONE_INFORMATION info;
        const DWORD id = GetTimeZoneInformation(&info);
        EXPECT_EQ(info.Bias, c.bias);
        EXPECT_EQ(info.StandardBias, 0);
        EXPECT_EQ(info.DaylightBias, c.daylightBias);
        EXPECT_EQ(Name(info.StandardName), c.standardName);
        // UTC has no summer time, so there is no daylight name to compare and the id doesn't
        // depend on the date.
        if (c.daylightBias == 0) {
            EXPECT_EQ(id, DWORD{TIME_ZONE_ID_UNKNOWN});
            continue;
        }
        EXPECT_EQ(Name(info.DaylightName), c.daylightName);
        // Compares offsets instead of using DaylightNow: where the data marks Dublin's winter as
        // daylight time, tm_isdst would give the opposite answer.
        EXPECT_EQ(id, DWORD(OffsetNowSeconds() == c.summerOffset ? TIME_ZONE_ID_DAYLIGHT
                                                                 : TIME_ZONE_ID_STANDARD));
    }
}

TEST(Times, LocalTimesUseTheOffsetInForceNow) {
    {
        // One hour east: 1000000000 is 2001-09-09 01:46:40 UTC, 02:46:40 local.
        const ScopedTimeZone zone("<+01>-1");
        const FILETIME utc = FromUnix(1000000000);
        FILETIME local;
        ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
        SYSTEMTIME fields;
        ASSERT_TRUE(FileTimeToSystemTime(&local, &fields));
        EXPECT_EQ(Text(fields), "2001-09-09 02:46:40.000");
        FILETIME back;
        // The way back uses the same offset in the same zone, so it must restore the exact tick
        // count.
        ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
        EXPECT_EQ(Ticks(back), Ticks(utc));
    }
    {
        // With daylight saving, a winter date and a summer date move by the same offset:
        // the one in force now.
        const ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
        const ULONGLONG offset = (DaylightNow() ? 7200 : 3600) * kTicksPerSecond;
        // Noon UTC on 2005-01-01 and on 2005-07-07. An offset looked up for each date would give
        // 3600 and 7200 seconds, so one of the two would miss the expected value whatever the
        // season of the run.
        for (long long when : {1104580800LL /* January */, 1120737600LL /* July */}) {
            const FILETIME utc = FromUnix(when);
            FILETIME local;
            ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
            EXPECT_EQ(Ticks(local) - Ticks(utc), offset) << when;
        }
    }
    {
        const ScopedTimeZone zone("UTC0");
        const FILETIME utc = FromUnix(1120737600);
        FILETIME local;
        ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
        EXPECT_EQ(Ticks(local), Ticks(utc));
    }
}

TEST(Times, DosDateTimes) {
    struct Case {
        SYSTEMTIME fields;
        bool fits;
        WORD date;
        WORD time;
    };
    // The date packs years since 1980, month and day as 7, 4 and 5 bits; the time packs hour,
    // minute and half the seconds as 5, 6 and 5 bits. For 2107-12-31 that is 127, 12 and 31, or
    // 0xFF9F, the last day that fits. 23:59:59 stores 29 for the seconds.
    const Case cases[] = {
        {{1980, 1, 0, 1, 0, 0, 0, 0}, true, 0x0021, 0x0000},
        {{2107, 12, 0, 31, 23, 59, 59, 0}, true, 0xFF9F, 0xBF7D}, // odd seconds go down
        {{2001, 9, 0, 9, 2, 46, 40, 500},
         true,
         (21 << 9) | (9 << 5) | 9,
         (2 << 11) | (46 << 5) | 20},
        {{1979, 12, 0, 31, 23, 59, 58, 0}, false, 0, 0},
        {{2108, 1, 0, 1, 0, 0, 0, 0}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.fields));
        FILETIME time;
        ASSERT_TRUE(SystemTimeToFileTime(&c.fields, &time));
        WORD date = 0, clock = 0;
        EXPECT_EQ(FileTimeToDosDateTime(&time, &date, &clock) != FALSE, c.fits);
        // A date outside 1980 to 2107 has no packed form to compare or convert back.
        if (!c.fits) continue;
        EXPECT_EQ(date, c.date);
        EXPECT_EQ(clock, c.time);
        FILETIME back;
        ASSERT_TRUE(DosDateTimeToFileTime(date, clock, &back));
        SYSTEMTIME fields;
        ASSERT_TRUE(FileTimeToSystemTime(&back, &fields));
        SYSTEMTIME expected = c.fields;
        // Clearing the lowest bit turns 59 into 58, matching the two-second steps of the packed
        // time; the milliseconds have no place in it at all.
        expected.wSecond &= ~1;
        expected.wMilliseconds = 0;
        EXPECT_EQ(Text(fields), Text(expected));
    }
    FILETIME time;
    EXPECT_FALSE(DosDateTimeToFileTime(0, 0, &time));           // month and day 0: not a date
    // The date is a valid 1980-01-01, so the refusal comes from the time alone: 0xC000 shifted
    // right by 11 is 24.
    EXPECT_FALSE(DosDateTimeToFileTime(0x0021, 0xC000, &time)); // hour 24
}

} // namespace
