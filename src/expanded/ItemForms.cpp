#include "expanded/ItemForms.h"

#include "common/Numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace gf {

namespace {

// The decimal text of a whole number, as std::to_string writes it, held in place: the texts
// below are cut from it without a string made for the whole.
struct Decimal {
    explicit Decimal(long long v) : length(static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, v).ptr - digits)) {}
    std::string_view Text() const { return {digits, length}; }
    char digits[24];
    std::size_t length;
};

// Int(x * scale) + offset, the product in double precision.
long long Scaled(double x, double scale, long long offset) {
    double product = x * scale;
    // Int() converts through a 64-bit integer: a value that does not fit is an overflow.
    if (!std::isfinite(product) || std::fabs(product) >= 9.0e18)
        throw std::overflow_error("スピード " + FormatDouble(x) + " はスピードの欄に書けない大きさです");
    return Int(product) + offset;
}

// Characters 2 to 8 of a decimal text; empty for a text of one character.
std::string SecondToEighth(std::string_view text) { return text.size() > 1 ? std::string(text.substr(1, 7)) : std::string(); }

bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

int Number(std::string_view digits) {
    int n = 0;
    for (char c : digits) n = n * 10 + (c - '0');
    return n;
}

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

}  // namespace

std::optional<std::int32_t> ToWhole32(std::string_view text) {
    auto v = ToWhole(text);
    if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

std::string DecimalText(long long n) { return std::string(Decimal(n).Text()); }

std::optional<long long> LogScale(double x) {
    if (!(x > 0.0) || !std::isfinite(x)) return std::nullopt;
    double lnX = std::log(x);
    double ln10 = std::log(10.0);
    return Int(10.0 * lnX / ln10);
}

std::string Rating(double v) { return DecimalText(Int(v / 4000.0)); }

std::optional<long long> CalendarDay(std::string_view year, std::string_view month, std::string_view day) {
    if (year.size() != 4 || month.size() != 2 || day.size() != 2) return std::nullopt;
    if (!AllDigits(year) || !AllDigits(month) || !AllDigits(day)) return std::nullopt;
    int y = Number(year), m = Number(month), d = Number(day);
    if (y < 1 || m < 1 || m > 12 || d < 1) return std::nullopt;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    int last = kDays[m - 1] + ((m == 2 && leap) ? 1 : 0);
    if (d > last) return std::nullopt;
    return DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
}

std::optional<long long> CalendarDay(std::string_view yyyymmdd) {
    if (yyyymmdd.size() != 8) return std::nullopt;
    return CalendarDay(yyyymmdd.substr(0, 4), yyyymmdd.substr(4, 2), yyyymmdd.substr(6, 2));
}

long long FourDigitDays(long long days) {
    // The decimal text of v = days + 10000 has at most four characters from -999 to 9999 (v
    // itself); otherwise its last four are digits, never the sign.
    const long long v = days + 10000;
    if (v >= -999 && v <= 9999) return v;
    const long long last = v % 10000;
    return last < 0 ? -last : last;
}

std::string SpeedText(float v) {
    const Decimal d(Scaled(static_cast<double>(v), 100000.0, 10000000LL));
    const std::string_view text = d.Text();
    return std::string(text.size() > 7 ? text.substr(text.size() - 7) : text);
}

std::string PredictedSpeedText(float x) {
    return SecondToEighth(Decimal(Scaled(static_cast<double>(x), 1000000.0, 100000000LL)).Text());
}

std::string SampleCountText(long long c) { return SecondToEighth(Decimal(c + 10000000LL).Text()); }

float SpeedTextValue(std::string_view text) { return static_cast<float>(FieldValue(text) / 100000.0); }

double FieldValue(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
    const std::size_t digits = field.size() - i;
    if (digits == 0 || digits > 15) return Val(field);
    long long v = 0;
    for (; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9') return Val(field);
        v = v * 10 + (field[i] - '0');
    }
    return static_cast<double>(v);
}

}  // namespace gf
