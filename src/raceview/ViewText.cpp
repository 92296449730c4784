/*
 * Turns record bytes and single-precision numbers into cell texts and background colours. Numbers
 * share one general format, which the three-decimal text applies after rounding down. The helpers
 * that cut text from its end count whole characters, not bytes. No state is kept between calls, so
 * order does not matter.
 */
#include "raceview/ViewText.h"

#include "common/Cp932.h"
#include "common/Numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace gf {

std::string DisplayText(std::string_view cp932) {
    std::string bytes;
    bytes.reserve(cp932.size());
    for (char c : cp932)
        if (c != '\0') bytes += c;
    return Cp932ToUtf8Lossy(bytes);
}

std::string GeneralText(float value) {
    const double v = value;
    if (!std::isfinite(v) || std::fabs(v) < 1e7) return FormatSingle(value);
    // Exponent form: the mantissa to 7 significant digits without trailing zeros, "E", the
    // sign and at least two exponent digits.
    char buf[64];
    // Six decimals plus the leading digit make 7 significant digits: 12345678 prints as
    // "1.234568e+07" and leaves as "1.234568E+07".
    std::snprintf(buf, sizeof buf, "%.6e", v);
    std::string s(buf);
    const std::size_t e = s.find('e');
    std::string mantissa = s.substr(0, e);
    if (mantissa.find('.') != std::string::npos) {
        while (mantissa.back() == '0') mantissa.pop_back();
        // 20000000 has the mantissa "2.000000", which shrinks to "2." and then to "2".
        if (mantissa.back() == '.') mantissa.pop_back();
    }
    const int exponent = std::atoi(s.c_str() + e + 1);
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return mantissa + "E" + (exponent < 0 ? "-" : "+") + digits;
}

std::string ThreeDecimalText(float x) {
    const float p = x * 1000.0f;
    // floor also rounds negatives down: -0.0015 becomes -2 thousandths and shows as -0.002.
    const float f = std::floor(p);
    return GeneralText(f / 1000.0f);
}

std::string_view Cp932Right(std::string_view s, std::size_t n) {
    std::vector<std::size_t> starts;
    // Characters are found from the front because a CP932 trail byte can have the value of a lead
    // byte or an ASCII character, so a scan from the end could split a pair. A lead byte that ends
    // the text counts as one character.
    for (std::size_t i = 0; i < s.size();) {
        starts.push_back(i);
        i += (IsCp932LeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
    }
    if (starts.size() <= n) return s;
    return s.substr(starts[starts.size() - n]);
}

std::string_view Utf8Right(std::string_view s, std::size_t n) {
    std::size_t i = s.size(), count = 0;
    while (i > 0 && count < n) {
        --i;
        // A continuation byte belongs to the character that starts before it.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++count;
    }
    return s.substr(i);
}

// The match is on exact two-character text, so "1" without its leading zero gets no colour.
std::optional<std::uint32_t> RankColour(std::string_view t) {
    if (t == "01") return kViewYellow;
    if (t == "02") return kViewCyan;
    if (t == "03") return kViewGreen;
    if (t == "04") return kViewBlue;
    if (t == "05") return kViewMagenta;
    return std::nullopt;
}

std::optional<std::uint32_t> ArrivalColour(std::string_view t) {
    if (t == "01") return kViewYellow;
    if (t == "02") return kViewCyan;
    if (t == "03") return kViewGreen;
    return std::nullopt;
}

}  // namespace gf
