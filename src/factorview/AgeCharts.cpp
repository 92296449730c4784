/*
 * Turns item 12's closing, pace and whole-race weights into chart rows. The male and female charts
 * both run through AgeChart and differ only in the starting position: 1, or what FemaleChartStart
 * gives. The table is only read.
 */
#include "factorview/AgeCharts.h"

#include "common/Numbers.h"

#include <cstdlib>

namespace gf {

namespace {

constexpr int kItem = 12;
constexpr int kTurfFemaleStart = 34;
// The female classes 40..59 follow the 20 male ones in an ascending jumps list.
constexpr int kJumpsFemaleStart = 21;

// The value a chart plots for a weight: the number its 7-significant-digit text stands for.
double ChartValue(float weight) {
    // Widening the float directly would plot 0.1 as 0.10000000149; the short text brings back 0.1.
    const std::string text = FormatSingle(weight);
    return std::strtod(text.c_str(), nullptr);
}

}  // namespace

int AgeChartRows(Surface surface) { return surface == Surface::Jumps ? 20 : 33; }
int AgeChartFirstLabel(Surface surface) { return surface == Surface::Jumps ? 40 : 27; }

int FemaleChartStart(const FactorTable& table, Surface surface) {
    if (surface != Surface::Jumps) return kTurfFemaleStart;
    // A fixed 21 fits only when exactly 20 classes come first, so the code is searched for before
    // falling back.
    const int found = FindCategoryIndexInMemory(table, kItem, "240");
    return found > 0 ? found : kJumpsFemaleStart;
}

AgeChartModel AgeChart(const FactorTable& table, Surface surface, int first) {
    AgeChartModel m;
    m.first = first;
    const int rows = AgeChartRows(surface);
    const int count = table.CategoryCount[kItem];
    for (auto& series : m.values) series.assign(static_cast<std::size_t>(rows), 0.0);
    for (int r = 1; r <= rows; ++r) {
        m.labels.push_back(std::to_string(AgeChartFirstLabel(surface) + r - 1));
        const int j = first + r - 1;
        // The label is already pushed, so a short list still gives full-length columns. With first
        // 34 and a count of 60, rows 28 to 33 ask for 61 to 66 and stay 0.
        if (j < 1 || j > count) continue;  // beyond the list: 0
        const auto ju = static_cast<std::size_t>(j);
        const auto ru = static_cast<std::size_t>(r - 1);
        m.values[0][ru] = ChartValue(table.CategoryClosingWeight[kItem][ju]);
        m.values[1][ru] = ChartValue(table.CategoryPaceWeight[kItem][ju]);
        m.values[2][ru] = ChartValue(table.CategoryOverallWeight[kItem][ju]);
    }
    return m;
}

AgeChartModel MaleAgeChart(const FactorTable& table, Surface surface) { return AgeChart(table, surface, 1); }

AgeChartModel FemaleAgeChart(const FactorTable& table, Surface surface) {
    return AgeChart(table, surface, FemaleChartStart(table, surface));
}

}  // namespace gf
