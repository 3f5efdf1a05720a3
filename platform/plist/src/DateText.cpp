/*
 * Property-list dates count seconds from 2001-01-01T00:00:00Z. Converting
 * between that count and a civil UTC date uses the proleptic Gregorian
 * calendar through a day count from 1970-01-01 (days-from-civil and its
 * inverse, computed in 400-year eras so every step stays in integers).
 */

#include "DateText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace plist {
namespace Format {

namespace {

/* Days from 1970-01-01 to 2001-01-01. */
int64_t const kReferenceDays = 11323;

int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day)
{
    // Years are counted from March here, so January and February belong to the year before and a
    // leap day is the last day of its year.
    year -= month <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted first to round down: -1 gives
    // -400 / 400, era -1.
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    int64_t yearOfEra = year - era * 400;
    // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: April gives
    // 155 / 5 = 31.
    int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 2001-01-01 this is 5 * 146097 + 306 - 719468 = 11323, the reference day.
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int64_t *year, unsigned *month, unsigned *day)
{
    days += 719468;
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days so that dividing by 365 gives the year. On the last day of an era,
    // 146096 - 100 + 4 - 1 = 145999 yields year 399, where a plain division would yield 400.
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t mp = (5 * dayOfYear + 2) / 153;
    *day = unsigned(dayOfYear - (153 * mp + 2) / 5 + 1);
    *month = unsigned(mp < 10 ? mp + 3 : mp - 9);
    *year = yearOfEra + era * 400 + (*month <= 2 ? 1 : 0);
}

bool IsLeap(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned DaysInMonth(int64_t year, unsigned month)
{
    static unsigned const days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // `month` must be 1 to 12, or the table is read out of bounds; Parse tests the month before it
    // calls this.
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

// Leaves `*value` untouched on failure, so callers must check the result before using it.
bool Digits(char const *text, size_t count, unsigned *value)
{
    unsigned result = 0;
    for (size_t i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        result = result * 10 + unsigned(text[i] - '0');
    }
    *value = result;
    return true;
}

}

ext::optional<double> DateText::Parse(char const *text, size_t size)
{
    /* YYYY-MM-DDTHH:MM:SS then an optional fraction, then Z. */
    if (size < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') {
        return ext::nullopt;
    }
    unsigned year, month, day, hour, minute, second;
    if (!Digits(text, 4, &year) || !Digits(text + 5, 2, &month) || !Digits(text + 8, 2, &day) ||
        !Digits(text + 11, 2, &hour) || !Digits(text + 14, 2, &minute) || !Digits(text + 17, 2, &second)) {
        return ext::nullopt;
    }
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 || second > 59) {
        return ext::nullopt;
    }

    double fraction = 0.0;
    size_t i = 19;
    // The size is at least 20 here, so index 19 can be read.
    if (text[i] == '.') {
        ++i;
        double scale = 0.1;
        size_t first = i;
        while (i < size && text[i] >= '0' && text[i] <= '9') {
            fraction += (text[i] - '0') * scale;
            scale /= 10.0;
            ++i;
        }
        if (i == first) {
            return ext::nullopt;
        }
    }
    // Digits may run to the end of the text; the length test comes first so that `text[i]` is not
    // read past it.
    if (i + 1 != size || text[i] != 'Z') {
        return ext::nullopt;
    }

    int64_t days = DaysFromCivil(year, month, day) - kReferenceDays;
    int64_t seconds = days * 86400 + int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
    return double(seconds) + fraction;
}

ext::optional<std::string> DateText::Format(double seconds)
{
    /* Years 1 to 9999 lie well inside this range; anything else (and NaN) is refused. */
    if (!(seconds > -64e9 && seconds < 254e9)) {
        return ext::nullopt;
    }
    int64_t whole = int64_t(std::floor(seconds));
    // Rounds down for times before 2001 too, which keeps `rest` within 0 to 86399: -1 second gives
    // day -1 and rest 86399, or 2000-12-31T23:59:59Z.
    int64_t days = whole >= 0 ? whole / 86400 : -((-whole + 86399) / 86400);
    int64_t rest = whole - days * 86400;
    int64_t year;
    unsigned month, day;
    CivilFromDays(days + kReferenceDays, &year, &month, &day);
    if (year < 1 || year > 9999) {
        return ext::nullopt;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%04u-%02u-%02uT%02u:%02u:%02uZ",
        unsigned(year), month, day, unsigned(rest / 3600), unsigned(rest / 60 % 60), unsigned(rest % 60));
    return std::string(buffer);
}

}
}
