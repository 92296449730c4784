/*
 * Builds the viewer's tables as GridData without touching a window: a fixed legend per surface,
 * and one grid per factor item filled from the loaded FactorTable. FactorGrid passes each weight
 * through FormatFactorWeight and asks HasFixedCodeColumn whether the code column stays fixed.
 */
#include "factorview/FactorGrids.h"

#include "common/Cp932.h"
#include "common/Numbers.h"
#include "factorview/FactorTabs.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace gf {

namespace {

// The order is tied to the column numbers FactorGrid writes, 0 for the code to 5 for the position;
// move both together.
constexpr std::array<std::string_view, 6> kGridHeadings = {"コード番号", "上がり速度", "ペース速度",
                                                           "走破速度",   "延出走数",   "参照番地"};

}  // namespace

std::string FormatFactorWeight(float weight) {
    // A single times 1000 fits a double exactly, so the floor sees on which side of a thousandth
    // the weight lies. In single precision -0.3 times 1000 would round to -300 and lose the step
    // down to -301.
    const double p = static_cast<double>(weight) * 1000.0;
    const float t = static_cast<float>(std::floor(p) / 1000.0);
    // FormatSingle writes 0 and -0 alike as "0".
    return FormatSingle(t);
}

GridData FactorLegendGrid(Surface surface) {
    GridData g;
    if (surface == Surface::Jumps) {
        g.Resize(2, 4);
        g.FixedRows = 1;
        g.FixedCols = 1;
        const std::array<int, 4> widths = {2000, 2000, 2000, 6000};
        for (int c = 0; c < 4; ++c) g.SetColWidth(c, widths[static_cast<std::size_t>(c)]);
        // Stops before column 3, which holds the unit note and keeps its default colours.
        for (int c = 0; c < 3; ++c) {
            g.SetBack(0, c, kWeightColours[static_cast<std::size_t>(c)]);
            g.SetText(0, c, "走破（１F平均）影響速度");
        }
        g.SetFore(0, 2, kGridWhite);  // black on blue is hard to read
        g.SetText(0, 3, "単位はKm/hr(時速)、3つにしているのは計算精度チェックの為");
        return g;
    }
    g.Resize(1, 4);
    g.FixedRows = 0;
    g.FixedCols = 0;
    const std::array<int, 4> widths = {2500, 3000, 3000, 2500};
    for (int c = 0; c < 4; ++c) g.SetColWidth(c, widths[static_cast<std::size_t>(c)]);
    g.SetBack(0, 0, kWeightColours[0]);
    g.SetText(0, 0, "上がり(ゴール前3F）影響速度");
    g.SetBack(0, 1, kWeightColours[1]);
    g.SetText(0, 1, "ペース(スタートから3F地点）影響速度");
    g.SetBack(0, 2, kWeightColours[2]);
    // Black on blue is hard to read.
    g.SetFore(0, 2, kGridWhite);
    g.SetText(0, 2, "走破(スタートからゴール）影響速度");
    g.SetText(0, 3, "縦軸の単位はKm/hr(時速)");
    return g;
}

GridData FactorGrid(const FactorTable& table, Surface surface, int k) {
    // Checked before k indexes the table's arrays, which are used from 1.
    if (k < 1 || k > FactorItemCount) throw std::out_of_range("factor item " + std::to_string(k));
    const int count = table.CategoryCount[static_cast<std::size_t>(k)];
    GridData g;
    // Row 0 is the heading, so category j lands in row j; an empty item gives the heading alone.
    g.Resize(count + 1, 6);
    g.FixedRows = 1;
    g.FixedCols = HasFixedCodeColumn(surface, k) ? 1 : 0;
    if (k == 2) g.SetColWidth(0, 1200);
    for (int c = 0; c < 6; ++c) g.SetText(0, c, std::string(kGridHeadings[static_cast<std::size_t>(c)]));
    const auto ku = static_cast<std::size_t>(k);
    for (int j = 1; j <= count; ++j) {
        const auto ju = static_cast<std::size_t>(j);
        g.SetText(j, 0, Cp932ToUtf8Lossy(table.CategoryCode[ku][ju]));
        g.SetText(j, 1, FormatFactorWeight(table.CategoryClosingWeight[ku][ju]));
        g.SetText(j, 2, FormatFactorWeight(table.CategoryPaceWeight[ku][ju]));
        g.SetText(j, 3, FormatFactorWeight(table.CategoryOverallWeight[ku][ju]));
        g.SetText(j, 4, std::to_string(table.CategorySampleCount[ku][ju]));
        g.SetText(j, 5, std::to_string(j));
    }
    return g;
}

}  // namespace gf
