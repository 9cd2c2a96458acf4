// Archive time stamps and file times: the conversions the packers and the unpacker make.
#pragma once

#include <cstdint>
#include <optional>

#include "win32/kernel.h"

namespace pbo {

// The standard bias of the local time zone in minutes (UTC = local time + bias).
LONG StandardBias();

// The local time's offset from UTC in force now, in file-time ticks: what
// FileTimeToLocalFileTime adds to any time (and LocalFileTimeToFileTime takes off). Each look
// consults the zone's data, so a walk or an unpack takes it once for all its files.
int64_t LocalOffsetNow();

// A file's last-write time (UTC) to an archive time stamp: the local calendar time, by
// `localOffset` (LocalOffsetNow), as seconds since 1970 plus the standard bias; parts of a
// second are dropped.
int32_t FileTimeToPboTime(const FILETIME& time, LONG bias, int64_t localOffset);

// An archive time stamp to a file time (UTC) through the local DOS date-time, so with
// two-second steps, back by `localOffset` (LocalOffsetNow); nothing when the local year lies
// outside 1980 to 2107.
std::optional<FILETIME> PboTimeToFileTime(int32_t timeStamp, LONG bias, int64_t localOffset);

} // namespace pbo
