/*
 * Parses a time by taking pieces off the front of a view: Digits and Take each remove what they
 * match, and ParseDate strings them together until nothing is left. Any piece that does not fit
 * gives nothing for the whole text. Seconds are added up in 64 bits, and Stamp alone narrows them
 * to 32 bits at the end, so a value out of range is refused and not wrapped.
 */
#include "entry_time.h"

#include <limits>

namespace cli {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Exactly `count` digits at the front of text, taken off it.
std::optional<int64_t> Digits(std::string_view& text, std::size_t count) {
    // The text is shortened only after all digits have been read, so a failure leaves it as it
    // was.
    if (text.size() < count) return std::nullopt;
    int64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!IsDigit(text[i])) return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    text.remove_prefix(count);
    return value;
}

// Leaves the text untouched when another character stands in front, so a caller can try "T" and
// then a blank, or "+" and then "-".
bool Take(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    // The year is taken to begin in March, which puts the leap day at its end; January and
    // February belong to the year before.
    year -= month <= 2;
    // Division rounds toward zero, so a negative year is first moved down by 399 to land in the
    // era below: -1 gives era -1, not 0.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01 the year becomes 1969: era 4, year of era 369, day of year 306, day of era
    // 135080. 4 * 146097 + 135080 is 719468, so the result is 0.
    return era * 146097 + dayOfEra - 719468;
}

int64_t DaysInMonth(int64_t year, int64_t month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // month must be 1 to 12, which ParseDate checks first. 2000 has a 29 February, 1900 has none.
    return month == 2 && leap ? 29 : kDays[month - 1];
}

std::optional<int32_t> Stamp(int64_t seconds) {
    if (seconds < std::numeric_limits<int32_t>::min() ||
        seconds > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(seconds);
}

// Decimal digits alone, at most a few more than a stamp holds.
std::optional<int64_t> Count(std::string_view text) {
    // Twelve digits stay far inside 64 bits, so neither Digits nor a negation can overflow. Asking
    // for as many digits as there are characters refuses a sign or a blank anywhere.
    if (text.empty() || text.size() > 12) return std::nullopt;
    return Digits(text, text.size());
}

std::optional<int32_t> ParseDate(std::string_view text) {
    std::optional<int64_t> year = Digits(text, 4);
    if (!year || !Take(text, '-')) return std::nullopt;
    std::optional<int64_t> month = Digits(text, 2);
    if (!month || *month < 1 || *month > 12 || !Take(text, '-')) return std::nullopt;
    std::optional<int64_t> day = Digits(text, 2);
    if (!day || *day < 1 || *day > DaysInMonth(*year, *month)) return std::nullopt;
    int64_t seconds = DaysFromCivil(*year, *month, *day) * 86400;
    // A date alone means its midnight in UTC.
    if (text.empty()) return Stamp(seconds);
    if (!Take(text, 'T') && !Take(text, ' ')) return std::nullopt;
    std::optional<int64_t> hour = Digits(text, 2);
    if (!hour || *hour > 23 || !Take(text, ':')) return std::nullopt;
    std::optional<int64_t> minute = Digits(text, 2);
    if (!minute || *minute > 59) return std::nullopt;
    std::optional<int64_t> second = int64_t(0);
    if (Take(text, ':')) {
        second = Digits(text, 2);
        if (!second || *second > 59) return std::nullopt;
    }
    seconds += *hour * 3600 + *minute * 60 + *second;
    if (text.empty() || text == "Z") return Stamp(seconds);
    const bool ahead = Take(text, '+');
    if (!ahead && !Take(text, '-')) return std::nullopt;
    std::optional<int64_t> offsetHours = Digits(text, 2);
    if (!offsetHours || *offsetHours > 23 || !Take(text, ':')) return std::nullopt;
    std::optional<int64_t> offsetMinutes = Digits(text, 2);
    if (!offsetMinutes || *offsetMinutes > 59 || !text.empty()) return std::nullopt;
    // 12:00+02:00 is 10:00 in UTC.
    const int64_t offset = *offsetHours * 3600 + *offsetMinutes * 60;
    // The range is checked after the offset is applied, so a time just past the limit still counts
    // when its offset brings it back: 2038-01-19T04:00:00+01:00 is 03:00:00 in UTC and fits.
    return Stamp(ahead ? seconds - offset : seconds + offset);
}

} // namespace

std::optional<int32_t> ParseWhen(std::string_view text) {
    if (!Take(text, '@')) return ParseDate(text);
    const bool negative = Take(text, '-');
    std::optional<int64_t> count = Count(text);
    if (!count) return std::nullopt;
    // Negated in 64 bits before the range check, so "@-2147483648", the lowest stamp, is accepted
    // although 2147483648 itself is not.
    return Stamp(negative ? -*count : *count);
}

std::optional<int32_t> ParseEpoch(std::string_view text) {
    std::optional<int64_t> count = Count(text);
    return count ? Stamp(*count) : std::nullopt;
}

} // namespace cli
