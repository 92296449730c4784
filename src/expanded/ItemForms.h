#pragma once
// Number, date and speed-text forms shared by the factor items, the speeds and the
// calculation. Val, the 16-bit whole number and Int are in common/Numbers.h.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gf {

// Strict whole number within 32 bits: optional blanks around an optional sign and digits.
std::optional<std::int32_t> ToWhole32(std::string_view text);

// Decimal text of n: digits without padding, "-" before a negative ("5", "46", "-3").
std::string DecimalText(long long n);

// LogScale(x) = Int(10 * ln(x) / ln(10)), natural logarithms in double precision, so
// LogScale(1000) = 29 and LogScale(1000000) = 59. No value for x <= 0 (or not finite).
std::optional<long long> LogScale(double x);

// Rating(v) = decimal text of Int(v / 4000).
std::string Rating(double v);

// A calendar date as a day number (days from 1970-01-01; differences are day counts).
// The text must be eight digits YYYYMMDD forming a real date with a year from 1 to 9999;
// anything else (blanks, zeros, 20240230) gives no value.
std::optional<long long> CalendarDay(std::string_view yyyymmdd);
// The same from the year, month and day texts (4, 2 and 2 digits).
std::optional<long long> CalendarDay(std::string_view year, std::string_view month, std::string_view day);

// The last four characters of the decimal text of days + 10000, read as a whole number:
// days itself for 0..9999; larger spans lose their leading digits (10005 gives 5).
long long FourDigitDays(long long days);

// Seven spaces: a speed that cannot be computed.
inline constexpr std::string_view kMissingSpeedText = "       ";

// The stored text of an actual speed v (km/h): the last seven characters of the decimal
// text of Int(v * 100000) + 10000000, the product in double. 62.608696 gives "6260869",
// -0.5 gives "9950000", 100.5 gives "0050000". Throws std::overflow_error when v is not
// finite or too large to convert.
std::string SpeedText(float v);

// The stored text of a predicted sum x: characters 2 to 8 of the decimal text of
// Int(x * 1000000) + 100000000, the product in double. Equal to SpeedText for 0 <= x < 100;
// -0.5 gives "9500000". Throws std::overflow_error like SpeedText.
std::string PredictedSpeedText(float x);

// Characters 2 to 8 of the decimal text of c + 10000000: c as seven digits for small c.
std::string SampleCountText(long long c);

// A stored speed text back as km/h: Val(text) / 100000 in double, rounded to single
// precision once. Blanks, an empty text and zero bytes give 0.
float SpeedTextValue(std::string_view text);

// Val(field), with the usual field of blanks then digits read directly (the same value: a whole
// number of at most 15 digits is exact in double).
double FieldValue(std::string_view field);

}  // namespace gf
