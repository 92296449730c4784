#pragma once
// Texts and colours of the race view and the past-runs window: record bytes made readable,
// the general number format of single-precision values, and the seven cell colours.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gf {

// Cell and text-box colours, 0xRRGGBB.
inline constexpr std::uint32_t kViewWhite = 0xFFFFFF;
inline constexpr std::uint32_t kViewGreen = 0x00FF00;
inline constexpr std::uint32_t kViewYellow = 0xFFFF00;
inline constexpr std::uint32_t kViewCyan = 0x00FFFF;
inline constexpr std::uint32_t kViewBlue = 0x0000FF;
inline constexpr std::uint32_t kViewMagenta = 0xFF00FF;
inline constexpr std::uint32_t kViewRed = 0xFF0000;

// CP932 bytes of a record field as UTF-8 for a cell: zero bytes (never written) are left out,
// an invalid sequence shows as U+FFFD. Blanks are kept.
std::string DisplayText(std::string_view cp932);

// A single-precision value in the general number format: at most 7 significant digits, no
// trailing zeros, "-" before negatives; from 10,000,000 on in the exponent form "1.234568E+07".
std::string GeneralText(float value);

// floor(x * 1000) / 1000 in single precision at every step, in the general format.
std::string ThreeDecimalText(float x);

// The last n characters of CP932 bytes (a lead byte takes its trail byte along); all of them
// when there are fewer.
std::string_view Cp932Right(std::string_view cp932, std::size_t n);
// The last n characters (code points) of UTF-8 text.
std::string_view Utf8Right(std::string_view utf8, std::size_t n);

// Rank colours: "01" yellow, "02" cyan, "03" green, "04" blue, "05" magenta.
std::optional<std::uint32_t> RankColour(std::string_view text);
// Arrival colours: "01" yellow, "02" cyan, "03" green.
std::optional<std::uint32_t> ArrivalColour(std::string_view text);

}  // namespace gf
