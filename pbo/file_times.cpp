/*
 * Converts between UTC file times and 32-bit stamps, going through local calendar time both ways.
 * The bias is in minutes and localOffset in ticks, as StandardBias and LocalOffsetNow return them.
 */
#include "file_times.h"

namespace pbo {
namespace {

// File times count 100-ns ticks from 1601-01-01; time stamps count seconds from 1970-01-01.
constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kTicksAt1970 = 11'644'473'600 * kTicksPerSecond;

int64_t TicksOf(const FILETIME& time) {
    return int64_t(uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime);
}

FILETIME FileTimeOf(int64_t ticks) {
    return FILETIME{DWORD(uint64_t(ticks)), DWORD(uint64_t(ticks) >> 32)};
}

} // namespace

LONG StandardBias() {
    TIME_ZONE_INFORMATION info{};
    GetTimeZoneInformation(&info);
    // Bias alone leaves out the daylight shift, which LocalOffsetNow does include.
    return info.Bias;
}

int64_t LocalOffsetNow() {
    const FILETIME utc = FileTimeOf(kTicksAt1970);
    FILETIME local{};
    FileTimeToLocalFileTime(&utc, &local);
    return TicksOf(local) - kTicksAt1970;
}

int32_t FileTimeToPboTime(const FILETIME& time, LONG bias, int64_t localOffset) {
    // The local time's calendar fields, back as a file time without the parts of a second.
    const FILETIME local = FileTimeOf(TicksOf(time) + localOffset);
    SYSTEMTIME fields{};
    FILETIME whole{};
    FileTimeToSystemTime(&local, &fields);
    fields.wMilliseconds = 0;
    SystemTimeToFileTime(&fields, &whole);
    const int64_t seconds = (TicksOf(whole) - kTicksAt1970) / kTicksPerSecond;
    // With bias -60 and a two-hour offset, 10000 s after 1970 becomes 17200 local and 13600
    // stored. The cast through uint32_t keeps the low 32 bits when the count exceeds int32_t.
    return int32_t(uint32_t(seconds + int64_t(bias) * 60));
}

std::optional<FILETIME> PboTimeToFileTime(int32_t timeStamp, LONG bias, int64_t localOffset) {
    const int64_t localSeconds = int64_t(timeStamp) - int64_t(bias) * 60;
    const FILETIME local = FileTimeOf(kTicksAt1970 + localSeconds * kTicksPerSecond);
    WORD dosDate = 0;
    WORD dosTime = 0;
    FILETIME stepped{};
    // DOS times step by two seconds and begin in 1980, so the result falls on an even local second
    // and a local time before 1980 gives nothing.
    if (!FileTimeToDosDateTime(&local, &dosDate, &dosTime) ||
        !DosDateTimeToFileTime(dosDate, dosTime, &stepped))
        return std::nullopt;
    return FileTimeOf(TicksOf(stepped) - localOffset);
}

} // namespace pbo
