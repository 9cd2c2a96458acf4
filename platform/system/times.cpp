// Times: FILETIME (100-ns ticks since 1601-01-01 UTC), calendar fields, the local zone's
// offset and DOS date-times.
//
// Local file times use the offset in force now, daylight saving included when it is in effect
// now, whatever the date being converted: that is the platform's rule, and archive time
// stamps depend on it.
#include "internal.h"

#include <cstring>
#include <ctime>
#include <string>

namespace sys {

FILETIME FileTimeFromUnix(int64_t seconds, long nanoseconds) {
    return FileTimeOf(kUnixEpochTicks + seconds * kTicksPerSecond + nanoseconds / 100);
}

void UnixFromFileTime(const FILETIME& time, int64_t* seconds, long* nanoseconds) {
    const int64_t since1970 = TicksOf(time) - kUnixEpochTicks;
    int64_t whole = since1970 / kTicksPerSecond;
    int64_t rest = since1970 % kTicksPerSecond;
    if (rest < 0) {
        rest += kTicksPerSecond;
        --whole;
    }
    *seconds = whole;
    *nanoseconds = static_cast<long>(rest * 100);
}

namespace {

constexpr int64_t kTicksPerDay = 86400 * kTicksPerSecond;

int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar, and back.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    const int64_t era = FloorDiv(year, 400);
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

void CivilFromDays(int64_t days, int64_t* year, unsigned* month, unsigned* day) {
    days += 719468;
    const int64_t era = FloorDiv(days, 146097);
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shifted = (5 * dayOfYear + 2) / 153;
    *day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    *month = shifted < 10 ? shifted + 3 : shifted - 9;
    *year = static_cast<int64_t>(yearOfEra) + era * 400 + (*month <= 2);
}

bool IsLeap(unsigned year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned DaysInMonth(unsigned year, unsigned month) {
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

bool Fields(const SYSTEMTIME& t, FILETIME* out) {
    if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
        t.wDay > DaysInMonth(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 ||
        t.wSecond > 59 || t.wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const int64_t days = DaysFromCivil(t.wYear, t.wMonth, t.wDay);
    const int64_t seconds = days * 86400 + t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
    *out =
        FileTimeOf(kUnixEpochTicks + seconds * kTicksPerSecond + int64_t{t.wMilliseconds} * 10000);
    return true;
}

bool Split(const FILETIME& time, SYSTEMTIME* out) {
    const int64_t ticks = TicksOf(time);
    if (ticks < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const int64_t since1970 = ticks - kUnixEpochTicks;
    const int64_t days = FloorDiv(since1970, kTicksPerDay);
    const int64_t inDay = since1970 - days * kTicksPerDay;
    int64_t year;
    unsigned month, day;
    CivilFromDays(days, &year, &month, &day);
    out->wYear = static_cast<WORD>(year);
    out->wMonth = static_cast<WORD>(month);
    out->wDay = static_cast<WORD>(day);
    out->wDayOfWeek = static_cast<WORD>(((days % 7) + 7 + 4) % 7); // 1970-01-01 was a Thursday
    out->wHour = static_cast<WORD>(inDay / (3600 * kTicksPerSecond));
    out->wMinute = static_cast<WORD>(inDay / (60 * kTicksPerSecond) % 60);
    out->wSecond = static_cast<WORD>(inDay / kTicksPerSecond % 60);
    out->wMilliseconds = static_cast<WORD>(inDay / 10000 % 1000);
    return true;
}

// The local zone's offset from UTC in seconds (east positive) at a moment, by the C library's
// zone rules, whether the zone data marks it as daylight time, and the zone's abbreviation.
struct ZoneSample {
    long offset = 0;
    bool daylight = false;
    std::string name;
};

ZoneSample SampleAt(time_t moment) {
    ZoneSample sample;
    struct tm local;
    if (!::localtime_r(&moment, &local)) return sample;
    sample.offset = local.tm_gmtoff;
    sample.daylight = local.tm_isdst > 0;
    if (local.tm_zone) sample.name = local.tm_zone;
    return sample;
}

long OffsetNow() {
    ::tzset();
    return SampleAt(::time(nullptr)).offset;
}

void CopyName(const char* name, uint16_t* out) {
    for (size_t i = 0; name && name[i] && i < 31; ++i)
        out[i] = static_cast<unsigned char>(name[i]);
}

} // namespace
} // namespace sys

using namespace sys;

void WINAPI GetSystemTimeAsFileTime(LPFILETIME time) {
    if (!time) return;
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    *time = FileTimeFromUnix(now.tv_sec, now.tv_nsec);
}

DWORD WINAPI GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return TIME_ZONE_ID_INVALID;
    }
    std::memset(info, 0, sizeof *info);
    ::tzset();
    const time_t now = ::time(nullptr);

    // The zone's offsets this year: now, and the middle of January and of July, which lie on
    // opposite sides of every daylight period, north or south.
    struct tm today;
    ::gmtime_r(&now, &today);
    const auto middleOf = [&today](int month) {
        struct tm probe = {};
        probe.tm_year = today.tm_year;
        probe.tm_mon = month;
        probe.tm_mday = 15;
        probe.tm_hour = 12;
        return SampleAt(::timegm(&probe));
    };
    const ZoneSample samples[] = {SampleAt(now), middleOf(0), middleOf(6)};
    const ZoneSample* winter = &samples[0];
    const ZoneSample* summer = &samples[0];
    bool hasDaylight = false;
    for (const ZoneSample& sample : samples) {
        if (sample.offset < winter->offset) winter = &sample;
        if (sample.offset > summer->offset) summer = &sample;
        hasDaylight = hasDaylight || sample.daylight;
    }
    // The standard offset is the winter one, the smaller of the two, whichever of them the
    // zone data marks as daylight time: Europe/Dublin marks its winter as daylight time with
    // a saving of -1 hour, and its standard offset is still that of its winter.
    long standard = samples[0].offset; // without daylight saving: the offset in force now
    long daylight = 0;
    std::string standardName = tzname[0] ? tzname[0] : "";
    std::string daylightName = tzname[1] ? tzname[1] : "";
    if (hasDaylight) {
        standard = winter->offset;
        daylight = summer->offset;
        if (standard == daylight) {
            standard = daylight - 3600; // daylight saving all year: assume the usual hour
        } else {
            standardName = winter->name;
            daylightName = summer->name;
        }
    }

    info->Bias = static_cast<LONG>(-standard / 60);
    info->StandardBias = 0;
    info->DaylightBias = hasDaylight ? static_cast<LONG>(-(daylight - standard) / 60) : 0;
    CopyName(standardName.c_str(), info->StandardName);
    CopyName(daylightName.c_str(), info->DaylightName);
    if (!hasDaylight) return TIME_ZONE_ID_UNKNOWN;
    return samples[0].offset == daylight ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local) {
    if (!utc || !local) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *local = FileTimeOf(TicksOf(*utc) + int64_t{OffsetNow()} * kTicksPerSecond);
    return TRUE;
}

BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME utc) {
    if (!utc || !local) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *utc = FileTimeOf(TicksOf(*local) - int64_t{OffsetNow()} * kTicksPerSecond);
    return TRUE;
}

BOOL WINAPI FileTimeToSystemTime(const FILETIME* time, LPSYSTEMTIME fields) {
    if (!time || !fields) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Split(*time, fields) ? TRUE : FALSE;
}

BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* fields, LPFILETIME time) {
    if (!time || !fields) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Fields(*fields, time) ? TRUE : FALSE;
}

// DOS date: bits 9-15 year - 1980, 5-8 month, 0-4 day. DOS time: bits 11-15 hour,
// 5-10 minute, 0-4 seconds / 2. Only 1980 to 2107 can be held.
BOOL WINAPI FileTimeToDosDateTime(const FILETIME* time, WORD* dosDate, WORD* dosTime) {
    SYSTEMTIME t;
    if (!time || !dosDate || !dosTime || !Split(*time, &t)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (t.wYear < 1980 || t.wYear > 2107) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *dosDate = static_cast<WORD>(((t.wYear - 1980) << 9) | (t.wMonth << 5) | t.wDay);
    *dosTime = static_cast<WORD>((t.wHour << 11) | (t.wMinute << 5) | (t.wSecond / 2));
    return TRUE;
}

BOOL WINAPI DosDateTimeToFileTime(WORD dosDate, WORD dosTime, LPFILETIME time) {
    if (!time) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SYSTEMTIME t = {};
    t.wYear = static_cast<WORD>(1980 + (dosDate >> 9));
    t.wMonth = static_cast<WORD>((dosDate >> 5) & 0x0F);
    t.wDay = static_cast<WORD>(dosDate & 0x1F);
    t.wHour = static_cast<WORD>(dosTime >> 11);
    t.wMinute = static_cast<WORD>((dosTime >> 5) & 0x3F);
    t.wSecond = static_cast<WORD>((dosTime & 0x1F) * 2);
    return Fields(t, time) ? TRUE : FALSE; // a month or day of 0 is not a date
}
