// The times `pbo pack` can give its entries: --mtime's WHEN and SOURCE_DATE_EPOCH, each as
// the archive's time stamp (seconds since 1970-01-01 00:00 UTC, 32 bits, signed).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace cli {

// "@SECONDS" (a count, may be negative), or a date and time in UTC: "YYYY-MM-DD", then
// optionally "T" (or a blank) and "HH:MM" or "HH:MM:SS", then optionally "Z" or an offset
// "+HH:MM"/"-HH:MM" from UTC. Nothing for any other text or a time a stamp cannot hold.
std::optional<int32_t> ParseWhen(std::string_view text);

// SOURCE_DATE_EPOCH's value: a count of seconds in decimal digits alone.
std::optional<int32_t> ParseEpoch(std::string_view text);

} // namespace cli
