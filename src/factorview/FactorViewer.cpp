/*
 * Loads one surface's factor table for a viewer window and hands it to the functions that build
 * the grids and age charts. Load first drops the old state, then LoadViewerTable checks the count
 * file before the general table load runs. Failures in either step travel as FactorFileError,
 * which Load turns into one message for the host. The grid and chart methods build from whatever
 * table the last Load left, so they belong after a Load that returned true.
 */
#include "factorview/FactorViewer.h"

#include "common/FileIo.h"
#include "common/ItemText.h"
#include "factorview/FactorGrids.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace gf {

namespace {

const FactorViewerParams kTurf{"FactorTURF", "芝予想因子 Ver.2020.7.21", "TurfBonreiFG",
                               "MaleAgeChart", "FemaleAgeChart", 14340, 12510};
const FactorViewerParams kDirt{"FactorDIRT", "ダート予想因子　Ver.2020.7.21", "DirtBonreiFG",
                               "MaleAgeChart", "FemaleAgeChart", 14115, 12330};
const FactorViewerParams kJumps{"FactorHURD", "障害予想因子　Ver.2020.7.21", "shogBonreiFG",
                                "MaleAgeShogChart", "FemaleAgeShogChart", 14115, 12330};

// A count that reads as a number but is negative or not whole would be rounded by the table
// load; the viewer refuses it. Texts that are no number at all are left to the table load.
void CheckCounts(const AppFolder& folder, Surface surface) {
    const std::filesystem::path path = folder / FactorFilesOf(surface).Count;
    const auto bytes = ReadFileBytes(path);
    // A missing file is left to the table load, which names it.
    if (bytes.Unreadable()) throw FactorFileError(path, FactorLoadFailure::Unreadable, ReasonFor(bytes.Error().code));
    if (!bytes) return;
    const std::vector<std::string> items = ReadItems(*bytes, true);
    // Only the first FactorItemCount items are looked at; a shorter file passes here.
    for (std::size_t i = 0; i < items.size() && i < static_cast<std::size_t>(FactorItemCount); ++i) {
        const std::string& text = items[i];
        if (text.empty()) continue;
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // strtod must use up the whole item: "12x" stops early and is skipped, while "inf" and
        // "nan" parse fully but are not finite.
        if (end != text.c_str() + text.size() || !std::isfinite(v)) continue;
        // The value is judged, not its spelling: "-1" and "2.5" are refused, "3.0" and "1e3" pass.
        if (v < 0 || v != std::floor(v))
            throw FactorFileError(path, FactorLoadFailure::CountOutOfRange,
                                  std::to_string(i + 1) + " 番目の項目の件数が " + text + " です");
    }
}

std::string_view ReasonText(FactorLoadFailure reason) {
    switch (reason) {
        case FactorLoadFailure::Missing: return "ファイルがありません";
        case FactorLoadFailure::Unreadable: return "ファイルを読めません";
        case FactorLoadFailure::CountOutOfRange: return "項目数が0から6000の整数ではありません";
        case FactorLoadFailure::TooFewValues: return "ファイルの終わりより先の値を読もうとしました";
        case FactorLoadFailure::NotANumber: return "数値でない値があります";
    }
    // Reached only by a value outside the listed reasons.
    return "読み込めません";
}

}  // namespace

const FactorViewerParams& FactorViewerParamsOf(Surface surface) {
    switch (surface) {
        case Surface::Turf: return kTurf;
        case Surface::Dirt: return kDirt;
        case Surface::Jumps: return kJumps;
    }
    return kTurf;
}

FactorTable LoadViewerTable(const AppFolder& folder, Surface surface) {
    // Must come first, since a count of 2.5 can no longer be recognised once the table load has
    // rounded it.
    CheckCounts(folder, surface);
    // The viewer looks up one code (the age chart's): it keeps no code index.
    return LoadFactorTable(folder, surface, false);
}

std::string FactorViewerLoadMessage(const FactorFileError& error) {
    // Detail is added for Unreadable alone, so the item number from CheckCounts does not appear in
    // this message.
    return "予想因子ファイル " + error.File().string() + " を読み込めません（" + std::string(ReasonText(error.Reason())) +
           (error.Reason() == FactorLoadFailure::Unreadable ? ": " + error.Detail() : std::string()) +
           "）。";
}

bool FactorViewer::Load(const AppFolder& folder, Host& host) {
    loaded_ = false;
    table_ = FactorTable();
    try {
        table_ = LoadViewerTable(folder, surface_);
    } catch (const FactorFileError& e) {
        // Other exception types pass through to the caller, with the viewer already unloaded and
        // its table empty.
        host.Message(FactorViewerLoadMessage(e));
        return false;
    }
    loaded_ = true;
    return true;
}

GridData FactorViewer::LegendGrid() const { return FactorLegendGrid(surface_); }
// k is handed on unchecked; the window passes 1 to 30.
GridData FactorViewer::Grid(int k) const { return FactorGrid(table_, surface_, k); }
AgeChartModel FactorViewer::MaleChart() const { return MaleAgeChart(table_, surface_); }
AgeChartModel FactorViewer::FemaleChart() const { return FemaleAgeChart(table_, surface_); }

}  // namespace gf
