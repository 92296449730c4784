#pragma once
// The month-age charts of item 12 as plain data: the row labels and, per series, one value per
// row. The window only draws them.
#include "expanded/FactorTable.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

// Series names, in series order: closing, pace, whole-race weight.
inline constexpr std::array<std::string_view, 3> kAgeChartSeries = {"上がり", "ペース", "走破"};
// The value axis is fixed: -2.5 to 2.5 km/h in 10 divisions; values outside are clipped.
inline constexpr double kAgeChartMin = -2.5;
inline constexpr double kAgeChartMax = 2.5;
inline constexpr int kAgeChartDivisions = 10;

struct AgeChartModel {
    std::vector<std::string> labels;              // "27".."59" (jumps "40".."59")
    std::array<std::vector<double>, 3> values;    // [series][row]
    int first = 1;                                // position of row 1 within item 12
};

// Rows per chart and the label of row 1: 33 from "27" (turf, dirt), 20 from "40" (jumps).
int AgeChartRows(Surface surface);
int AgeChartFirstLabel(Surface surface);

// Position of the first female class in item 12: 34 on turf and dirt; on jumps the position of
// the code "240" (the female class 40), or 21 where an ascending list without it would have it.
int FemaleChartStart(const FactorTable& table, Surface surface);

// Row r shows the three weights of category first + r - 1 of item 12, 0 for a position beyond
// the item's count. The values are the weights themselves, not the grids' three decimals.
AgeChartModel AgeChart(const FactorTable& table, Surface surface, int first);
AgeChartModel MaleAgeChart(const FactorTable& table, Surface surface);
AgeChartModel FemaleAgeChart(const FactorTable& table, Surface surface);

}  // namespace gf
