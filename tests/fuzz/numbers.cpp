// Number forms on any text and any double: Val never fails, ToWhole gives back what it reads,
// Int and RoundHalfEven are defined for every value (the sanitizers see every conversion), and
// the written forms read back close to their value.
#include "common/Numbers.h"
#include "fuzz/support/FuzzSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <limits>

namespace {

// FormatSingle laid out from printf's "%.6e".
std::string SingleByPrintf(float value) {
    // Every float is exact as a double, so printf rounds the single's own value.
    const double v = value;
    // Negative zero also equals 0.0, so it gives "0" without a sign.
    if (!std::isfinite(v) || v == 0.0) return "0";
    char buf[64];
    // One digit before the point and six after make seven significant digits. 125 gives
    // "1.250000e+02".
    std::snprintf(buf, sizeof buf, "%.6e", v);
    std::string s(buf);
    const bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    const std::size_t e = s.find('e');
    // Reading starts after the 'e', and atoi takes the sign: "+02" is 2, "-03" is -3.
    const int exponent = std::atoi(s.c_str() + e + 1);
    std::string m;
    // Keeps the digits without the point, 1250000 for 125; the loop below then drops trailing
    // zeros to leave 125, but never the last digit.
    for (std::size_t i = 0; i < e; ++i)
        if (s[i] != '.') m += s[i];
    while (m.size() > 1 && m.back() == '0') m.pop_back();
    std::string out;
    // The exponent places the point. Digits 125 with exponent -3 give 0.00125; digits 15 with
    // exponent 3 are padded to 1500; digits 125 with exponent 1 are split into 12.5.
    if (exponent < 0)
        out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + m;
    else if (static_cast<std::size_t>(exponent) + 1 >= m.size())
        out = m + std::string(static_cast<std::size_t>(exponent) + 1 - m.size(), '0');
    else
        out = m.substr(0, static_cast<std::size_t>(exponent) + 1) + "." + m.substr(static_cast<std::size_t>(exponent) + 1);
    return negative ? "-" + out : out;
}

}  // namespace

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) {
    const std::string texts[] = {"12.5", " -3",          "0001", "+028", "1e5", std::string(40, '9'),
                                 "9223372036854775808",  "-.5",  "  42  ", "**", "--"};
    int n = 0;
    // The count runs on into the doubles, so the 11 texts are followed by double12 to double17.
    for (const std::string& text : texts) WriteSeed(dir, "text" + std::to_string(++n), text);
    const double doubles[] = {0.5, -2.5, 1e300, 9.3e18, std::numeric_limits<double>::quiet_NaN(), -INFINITY};
    // The eight bytes are the double as it lies in memory, which the target copies back the same
    // way.
    for (double d : doubles) WriteSeed(dir, "double" + std::to_string(++n), {reinterpret_cast<const char*>(&d), 8});
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gf;
    const std::string_view text = gf::fuzz::Bytes(data, size);

    const double v = Val(text);
    (void)Int(v);
    (void)RoundHalfEven(v);
    if (auto whole = ToWhole(text)) {
        // The number is compared, not the text, because leading zeros or a plus sign are lost when
        // it is written again.
        GF_FUZZ_CHECK(ToWhole(std::to_string(*whole)) == whole, std::to_string(*whole));
        if (auto w16 = ToWhole16(text)) GF_FUZZ_CHECK(*w16 == *whole, "16-bit agrees");
    }
    GF_FUZZ_CHECK(RightCut(text, 2, 5).size() <= 5, "right cut");

    if (size >= sizeof(double)) {
        double x;
        // Copied because the input's bytes need not be aligned for a double.
        std::memcpy(&x, data, sizeof x);
        const long long floor = Int(x), even = RoundHalfEven(x);
        if (std::isnan(x)) {
            GF_FUZZ_CHECK(floor == 0 && even == 0, "not a number gives 0");
        } else if (std::fabs(x) < 4503599627370496.0) {  // 2^52: fractions still exist
            // For -2.5 the floor is -3: -3 <= -2.5 < -2. Cutting toward zero would give -2 and
            // fail.
            GF_FUZZ_CHECK(static_cast<double>(floor) <= x && x < static_cast<double>(floor) + 1.0, "Int floors");
            GF_FUZZ_CHECK(std::fabs(static_cast<double>(even) - x) <= 0.5, "rounds to the nearest");
        } else if (std::fabs(x) < 9.0e18) {
            // Doubles of this size have no fraction, and below 9.0e18 they fit a long long, whose
            // end is about 9.22e18, so the way there and back is exact.
            GF_FUZZ_CHECK(static_cast<double>(floor) == x && static_cast<double>(even) == x, "a whole value stays");
        } else {
            // Infinities land here too, NaN having been taken out first.
            GF_FUZZ_CHECK((floor > 0) == (x > 0) && (even > 0) == (x > 0), "beyond the range: held at its end");
        }
        for (int digits : {7, 15}) {
            const std::string written = FormatSignificant(x, digits);
            // No 'e' is allowed, so even 1e300 must be written out in full.
            GF_FUZZ_CHECK(written.find_first_not_of("-.0123456789") == std::string::npos, written);
            // Near the ends of the range a relative bound fails: the largest double rounded up to
            // 15 digits overflows when read, and the smallest values carry fewer bits.
            if (std::isfinite(x) && std::fabs(x) > 1e-300 && std::fabs(x) < 1e300) {
                const double back = Val(written);
                // Rounding to seven digits is off by at most 5e-7 of the value, and to 15 digits
                // by 5e-15; twice that leaves room for the rounding in Val.
                GF_FUZZ_CHECK(std::fabs(back - x) <= std::fabs(x) * (digits == 7 ? 1e-6 : 1e-14), written);
            }
        }
        // A single at seven digits: the digits printf gives.
        const float f = static_cast<float>(x);
        const std::string single = FormatSingle(f);
        GF_FUZZ_CHECK(single == SingleByPrintf(f), single + " " + SingleByPrintf(f));
    }
    return 0;
}
