#pragma once
// The legend grid and the factor grids of a factor-weight viewer, as plain grid contents.
#include "common/Grid.h"
#include "expanded/FactorTable.h"

#include <array>
#include <cstdint>
#include <string>

namespace gf {

// The colours of the closing, pace and whole-race weights: the legend's three cells, and the
// lines of the month-age charts that the legend is the key of.
inline constexpr std::array<std::uint32_t, 3> kWeightColours = {0xFF0000, 0x00FF00, 0x0000FF};

// A weight cut to three decimals toward minus infinity, as the grids show it: the single's
// exact value times 1000 in double precision, floored, divided by 1000 and rounded to single
// precision, then written with at most 7 significant digits ("0.123", "-0.124", "1.5", "0";
// never "-0"). A file's "-0.3" is held just below -0.3 and so shows as "-0.301".
std::string FormatFactorWeight(float weight);

// The legend: turf and dirt one row of four unfixed cells (red, green and blue weight names, the
// unit); jumps two rows with a fixed first row and column, the whole-race name three times and
// an empty second row.
GridData FactorLegendGrid(Surface surface);

// Item k's grid: a heading row and one row per category in file order, with its code, the three
// weights, its run count and its position j. F2's code column is 1200 twips wide.
GridData FactorGrid(const FactorTable& table, Surface surface, int k);

}  // namespace gf
