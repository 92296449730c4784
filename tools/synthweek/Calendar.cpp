/*
 * Turns calendar dates into a single day count and back, so that adding days and comparing dates
 * are plain integer work. Date::Of makes the count, and the getters and Text rebuild year, month
 * and day from it on each call.
 */
#include "synthweek/Calendar.h"

#include <cstdio>

namespace gf::synth {

namespace {

struct Civil {
    int y, m, d;
};

// Howard Hinnant's civil-date conversions.
int DaysFromCivil(int y, int m, int d) {
    // January and February count as part of the year before, which puts the leap day last:
    // 2024-02-29 becomes year 2023, day 365 counted from 0.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Civil CivilFromDays(int z) {
    z += 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp + (mp < 10 ? 3 : -9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

}  // namespace

Date Date::Of(int year, int month, int day) { return Date{DaysFromCivil(year, month, day)}; }
int Date::Year() const { return CivilFromDays(days).y; }
int Date::Month() const { return CivilFromDays(days).m; }
int Date::Day() const { return CivilFromDays(days).d; }
// The remainder runs from -6 to 6 and adding 11 keeps it positive before 1970: day -5 gives 6, a
// Saturday.
int Date::Weekday() const { return ((days % 7) + 11) % 7; }  // 1970-01-01 was a Thursday

std::string Date::Text() const {
    Civil c = CivilFromDays(days);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d", c.y, c.m, c.d);
    return text;
}

std::string Date::MonthDay() const { return Text().substr(4); }

}  // namespace gf::synth
