#pragma once
// Number forms: how the system reads numeric text and writes numbers into its files.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gf {

// The number a text begins with (leading blanks skipped, optional sign, digits, one "." and
// more digits). Any other character, a blank included, ends the number; no number gives 0. Never fails.
double Val(std::string_view text);

// Strict whole-number conversion: optional blanks around an optional sign and digits, and
// nothing else. Blanks only, a NUL byte, "--", "**" or any other character give nullopt.
std::optional<long long> ToWhole(std::string_view text);
// The same, and the value must fit in a 16-bit integer.
std::optional<int16_t> ToWhole16(std::string_view text);

// The value of a decimal text: an optional sign, digits with an optional "." and more digits
// (at least one digit in all), an optional exponent ("e" or "E", an optional sign, digits), and
// nothing else (no blanks, no "inf", no hexadecimal); false for any other text. The value is
// rounded to nearest as strtod rounds it; beyond the range of double it is strtod's (infinity,
// or a denormal or zero).
bool DecimalValue(std::string_view text, double& value);

// Int(x): the largest whole number not above x. Total: a value beyond the 64-bit range gives
// the nearest end of the range and not-a-number gives 0, so a caller that must not write such
// a value checks its range itself.
long long Int(double x);

// Rounding to a whole number with halves to even (the system's whole-number conversion).
// Total in the same way as Int.
long long RoundHalfEven(double x);

// Plain decimal text of a value: at most `digits` significant digits, trailing zeros dropped,
// no exponent, "0" before ".", "-" for a negative. Not-a-number and infinity give "0".
std::string FormatSignificant(double value, int digits);
// A single-precision value as the item text files write it (7 significant digits).
inline std::string FormatSingle(float value) { return FormatSignificant(value, 7); }
// FormatSingle(value) added to `out`.
void AppendSingle(std::string& out, float value);
// A double-precision value as the item text files write it (15 significant digits).
inline std::string FormatDouble(double value) { return FormatSignificant(value, 15); }

// "The last n characters of blanks & text": right-aligned in n places; a longer text loses
// its leading characters. `blanks` is the number of blanks put in front before cutting, so a
// text shorter than n - blanks stays short (" 0" from one blank and "0" in four places).
std::string RightCut(std::string_view text, std::size_t blanks, std::size_t n);

}  // namespace gf
