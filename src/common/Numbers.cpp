#include "common/Numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace gf {

double Val(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    // The number is the run of sign, digits and one point that follows, read as strtod reads it.
    const std::size_t start = i;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    bool any = false, point = false;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (c >= '0' && c <= '9') {
            any = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any) return 0.0;
    const char* b = t.data() + start;
    const char* e = t.data() + i;
    double v = 0;
    const auto [end, ec] = std::from_chars(*b == '+' ? b + 1 : b, e, v);
    if (ec == std::errc() && end == e) return v;
    return std::strtod(std::string(b, e).c_str(), nullptr);  // beyond the range of double
}

std::optional<long long> ToWhole(std::string_view t) {
    std::size_t b = 0, e = t.size();
    while (b < e && t[b] == ' ') ++b;
    while (e > b && t[e - 1] == ' ') --e;
    if (b == e) return std::nullopt;
    bool negative = false;
    if (t[b] == '-' || t[b] == '+') negative = t[b++] == '-';
    if (b == e || e - b > 18) return std::nullopt;
    long long v = 0;
    for (std::size_t i = b; i < e; ++i) {
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
        v = v * 10 + (t[i] - '0');
    }
    return negative ? -v : v;
}

std::optional<int16_t> ToWhole16(std::string_view t) {
    auto v = ToWhole(t);
    if (!v || *v < std::numeric_limits<int16_t>::min() || *v > std::numeric_limits<int16_t>::max())
        return std::nullopt;
    return static_cast<int16_t>(*v);
}

namespace {

// A whole-valued double as a 64-bit integer, held at the ends of the range; NaN gives 0.
long long ClampToWhole(double whole) {
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (std::isnan(whole)) return 0;
    if (whole >= kTwoTo63) return std::numeric_limits<long long>::max();
    if (whole < -kTwoTo63) return std::numeric_limits<long long>::min();
    return static_cast<long long>(whole);
}

}  // namespace

long long Int(double x) { return ClampToWhole(std::floor(x)); }

long long RoundHalfEven(double x) { return ClampToWhole(std::nearbyint(x)); }

namespace {

// The digits in plain decimal notation added to `out`: `m` significant digits (no trailing
// zeros) with the decimal exponent of the first.
void AppendPlainDecimal(std::string& out, bool negative, const char* mantissa, std::size_t m, int exponent) {
    if (negative) out += '-';
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(mantissa, m);
    } else if (static_cast<std::size_t>(exponent) + 1 >= m) {
        out.append(mantissa, m);
        out.append(static_cast<std::size_t>(exponent) + 1 - m, '0');
    } else {
        out.append(mantissa, static_cast<std::size_t>(exponent) + 1);
        out += '.';
        out.append(mantissa + exponent + 1, m - static_cast<std::size_t>(exponent) - 1);
    }
}

std::string PlainDecimal(bool negative, const char* mantissa, std::size_t m, int exponent) {
    std::string out;
    out.reserve(m + static_cast<std::size_t>(std::abs(exponent)) + 3);
    AppendPlainDecimal(out, negative, mantissa, m, exponent);
    return out;
}

}  // namespace

void AppendSingle(std::string& out, float value) { out += FormatSingle(value); }

std::string FormatSignificant(double value, int digits) {
    if (!std::isfinite(value) || value == 0.0) return "0";
    // Round to the significant digits first (in scientific form), then lay the digits out
    // in plain decimal notation. std::to_chars with a precision writes exactly what printf's
    // "%.*e" writes, without going through the format machinery.
    char buf[64];
    const char* end = buf;
    if (digits >= 1 && digits <= 40) {
        const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits - 1);
        if (r.ec == std::errc()) end = r.ptr;
    }
    if (end == buf) {
        const int n = std::snprintf(buf, sizeof buf, "%.*e", digits - 1, value);
        end = buf + std::min<int>(std::max(n, 0), static_cast<int>(sizeof buf) - 1);
    }
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative) ++p;
    const char* e = std::find(p, end, 'e');
    int exponent = 0;
    if (e != end) {
        const char* x = e + 1;
        const bool minus = x != end && *x == '-';
        if (x != end && (*x == '-' || *x == '+')) ++x;
        for (; x != end && *x >= '0' && *x <= '9'; ++x) exponent = exponent * 10 + (*x - '0');
        if (minus) exponent = -exponent;
    }
    char mantissa[64];
    std::size_t m = 0;
    for (const char* c = p; c != e; ++c)
        if (*c != '.') mantissa[m++] = *c;
    while (m > 1 && mantissa[m - 1] == '0') --m;
    return PlainDecimal(negative, mantissa, m, exponent);
}

std::string RightCut(std::string_view text, std::size_t blanks, std::size_t n) {
    std::string s(blanks, ' ');
    s += text;
    return s.size() <= n ? s : s.substr(s.size() - n);
}

namespace {

// The digits from `p` on; gives where they end.
const char* PassDigits(const char* p, const char* end) {
    while (p != end && static_cast<unsigned char>(*p - '0') < 10) ++p;
    return p;
}

}  // namespace

bool DecimalValue(std::string_view t, double& value) {
    // The form first: std::from_chars alone would also take "inf", "nan" and hexadecimal.
    const char* const begin = t.data();
    const char* const end = begin + t.size();
    const char* p = begin;
    if (p != end && (*p == '+' || *p == '-')) ++p;
    const char* const first = p;
    p = PassDigits(p, end);
    std::size_t digits = static_cast<std::size_t>(p - first);
    if (p != end && *p == '.') {
        const char* const fraction = ++p;
        p = PassDigits(p, end);
        digits += static_cast<std::size_t>(p - fraction);
    }
    if (digits == 0) return false;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-')) ++p;
        const char* const exponent = p;
        p = PassDigits(p, end);
        if (p == exponent) return false;
    }
    if (p != end) return false;
    // The library's correctly rounded conversion; a value beyond the range of double is left to
    // strtod (infinity, or a denormal or zero).
    const char* const from = *begin == '+' ? begin + 1 : begin;
    const auto [stop, ec] = std::from_chars(from, end, value);
    if (ec != std::errc() || stop != end) value = std::strtod(std::string(t).c_str(), nullptr);
    return true;
}

}  // namespace gf
