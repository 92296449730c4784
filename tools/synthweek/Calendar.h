#pragma once
// Civil dates as day numbers (days since 1970-01-01), for meeting calendars.
#include <string>

namespace gf::synth {

struct Date {
    int days = 0;

    static Date Of(int year, int month, int day);
    int Year() const;
    int Month() const;
    int Day() const;
    // 0 = Sunday ... 6 = Saturday.
    int Weekday() const;
    Date Plus(int n) const { return Date{days + n}; }
    // YYYYMMDD.
    std::string Text() const;
    // MMDD.
    std::string MonthDay() const;
    friend auto operator<=>(const Date&, const Date&) = default;
};

}  // namespace gf::synth
