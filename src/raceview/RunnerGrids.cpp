// ShowRunnerGrids: one row per horse number of the chosen race in RACEDETAILGrid1 (prediction
// against result, times, factor weights) and RACEDETAILGrid2 (speeds and the residual of every
// run slot), and the top-six odds sums and their ratio in Text2.
#include "raceview/RaceView.h"
#include "raceview/ViewText.h"

#include "common/Cp932.h"
#include "common/Numbers.h"
#include "common/RecordFile.h"
#include "common/TrackCodes.h"
#include "run/RaceRunnerFile.h"
#include "run/RankingHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

namespace {

constexpr int kRunnerRows = 18;

// Factor items whose slot-0 weights the factor grid shows: race symbol, sire distance rating,
// trainer rating, grade and race number.
constexpr std::size_t kItemRaceSymbol = 6;
constexpr std::size_t kItemSireDistanceRating = 23;
constexpr std::size_t kItemTrainerRating = 19;
constexpr std::size_t kItemGradeAndRaceNumber = 21;

struct Runner {
    std::string_view rec;
    std::string_view Get(std::string_view field, std::size_t slot = 0) const {
        return RaceRunnerRecordLayout().Get(rec, field, slot);
    }
    std::string Shown(std::string_view field) const { return DisplayText(Get(field)); }
    float Speed(std::size_t j, std::size_t slot = 0) const { return RunnerSpeed(rec, slot, j); }
    std::string RaceKeyText() const {
        return DisplayText(std::string(Get("RaceYear")) + std::string(Get("RaceMonthDay")) +
                           std::string(Get("VenueCode")) + std::string(Get("RaceNumber")));
    }
};

// One runner and what its cells share.
struct RunnerCells {
    Runner x;
    std::string rank;        // two-digit rank; empty when the prediction gives the horse none
    std::string difference;  // popularity - rank; empty without a rank
    std::string horse;       // first 18 characters of the name, pedigree number, "EX.dat"
    const ConfidenceLetterSet& letters;
};

std::string Sub(std::string_view s, std::size_t i, std::size_t n) {
    return i < s.size() ? DisplayText(s.substr(i, n)) : std::string();
}

// S = floor(2160 / speed x 100) in single precision, shown as its first two characters, ".",
// the next two (seconds of the last 600 m with two decimals).
std::string ClosingSecondsText(float speed) {
    if (speed == 0.0f) return "";
    const float q = 2160.0f / speed;
    const float p = q * 100.0f;
    if (!std::isfinite(p)) return "";
    const std::string s = GeneralText(std::floor(p));
    return s.substr(0, 2) + "." + (s.size() > 2 ? s.substr(2, 2) : std::string());
}

std::string TimeText(float speed, std::string_view distance) {
    return FormatTimeFromSpeed(speed, distance).value_or(std::string());
}

// The residual colour of a run slot: by track code for a run at venues "01".."10".
std::optional<std::uint32_t> ResidualColour(std::string_view venue, std::string_view track) {
    if (venue < "01" || venue > "10") return std::nullopt;
    if (kTurfRaces.HasText(track)) return kViewGreen;
    if (kDirtCourses.HasText(track)) return kViewYellow;
    if (kJumpsOrUnusedCodes.HasText(track)) return kViewCyan;
    return std::nullopt;
}

using CellText = std::string (*)(const RunnerCells&);
using CellColour = std::optional<std::uint32_t> (*)(const RunnerCells&);

// A column of a runner grid: heading, width in twips (none: the designed width), the text of a
// runner's cell and its background (none, or no colour: white).
struct RunnerColumn {
    const char* heading;
    std::optional<int> width;
    CellText text;
    CellColour colour = nullptr;
};

std::string Arrival(const RunnerCells& r) { return r.x.Shown("ArrivalOrder"); }
std::string Rank(const RunnerCells& r) { return r.rank; }
std::string Popularity(const RunnerCells& r) { return r.x.Shown("WinPopularity"); }
std::string OddsText(const RunnerCells& r) { return FormatDouble(Val(r.x.Get("WinOdds")) * 0.1); }
std::string Horse(const RunnerCells& r) { return r.horse; }
std::string CompositeTime(const RunnerCells& r) { return TimeText(r.x.Speed(6), r.x.Get("Distance")); }
float Estimated(const RunnerCells& r) { return r.x.Speed(6) + RunnerScoreAdjustment(r.x.rec); }
template <std::size_t Item>
std::string ClosingWeight(const RunnerCells& r) {
    return ThreeDecimalText(RunnerClosingWeight(r.x.rec, 0, Item));
}
template <std::size_t Item>
std::string PaceWeight(const RunnerCells& r) {
    return ThreeDecimalText(RunnerPaceWeight(r.x.rec, 0, Item));
}

std::optional<std::uint32_t> ArrivalBack(const RunnerCells& r) { return ArrivalColour(r.x.Get("ArrivalOrder")); }
std::optional<std::uint32_t> RankBack(const RunnerCells& r) { return RankColour(r.rank); }
std::optional<std::uint32_t> PopularityBack(const RunnerCells& r) { return RankColour(r.x.Get("WinPopularity")); }

// RACEDETAILGrid1, columns 1..24: prediction against result, times, and the weights of four
// factor items.
const RunnerColumn kFactorColumns[] = {
    {"入線", 500, Arrival, ArrivalBack},
    {"予想順位", 500, Rank, RankBack},
    {"単勝人気", 500, Popularity, PopularityBack},
    {"予想人気", 500, [](const RunnerCells& r) { return r.difference; },
     [](const RunnerCells& r) -> std::optional<std::uint32_t> {
         if (r.difference.empty()) return std::nullopt;
         const double d = Val(r.difference);
         if (d >= 4) return kViewYellow;
         if (d <= -7) return kViewRed;
         return std::nullopt;
     }},
    {"単勝オッズ", 1700, OddsText},
    {"馬名", 2500, Horse},
    {"信頼度", 1000,
     [](const RunnerCells& r) {
         const ConfidenceLetterSet& l = r.letters;
         return "騎" + DisplayText(l[0]) + "・調" + DisplayText(l[1]) + "・父父" + DisplayText(l[2]) + "・母父" +
                DisplayText(l[3]) + "・生" + DisplayText(l[4]);
     }},
    {"実タイム", 1000,
     [](const RunnerCells& r) {
         const std::string_view t = r.x.Get("RunTime");
         return Sub(t, 0, 1) + "." + Sub(t, 1, 2) + "." + Sub(t, 3, 1) + "0";
     }},
    {"実上3Fタイム", 1000,
     [](const RunnerCells& r) {
         const auto last3F = ToWhole(r.x.Get("Last3FTime"));
         return last3F ? FormatDouble(static_cast<double>(*last3F) * 0.1) : std::string();
     }},
    {"合成タイム", 1000, CompositeTime},
    {"予上3Fタイム", 1000, [](const RunnerCells& r) { return ClosingSecondsText(r.x.Speed(3)); }},
    {"予ペ-スタイム", 1000,
     [](const RunnerCells& r) {
         const auto metres = ToWhole(r.x.Get("Distance"));
         return metres ? TimeText(r.x.Speed(4), std::to_string(*metres - 600)) : std::string();
     }},
    {"騎手", 1000, [](const RunnerCells& r) { return r.x.Shown("JockeyShortName"); }},
    {"騎手上がり時速", 1000, ClosingWeight<kItemRaceSymbol>},
    {"騎手ペース時速", 1700, PaceWeight<kItemRaceSymbol>},
    {"父馬", 1000, [](const RunnerCells& r) { return r.x.Shown("SireName"); }},
    {"父馬上がり時速", 1000, ClosingWeight<kItemSireDistanceRating>},
    {"父馬ペース時速", 1000, PaceWeight<kItemSireDistanceRating>},
    {"調教師", 1000, [](const RunnerCells& r) { return r.x.Shown("TrainerShortName"); }},
    {"調教師上がり時速", 1000, ClosingWeight<kItemTrainerRating>},
    {"調教師ペース時速", 1700, PaceWeight<kItemTrainerRating>},
    {"母父馬", 1000, [](const RunnerCells& r) { return r.x.Shown("DamSireName"); }},
    {"母父馬上がり時速", std::nullopt, ClosingWeight<kItemGradeAndRaceNumber>},
    {"母父馬ペース時速", std::nullopt, PaceWeight<kItemGradeAndRaceNumber>},
};

// RACEDETAILGrid2, columns 1..10: estimated speed and times; the run slots' residuals follow.
const RunnerColumn kResidualColumns[] = {
    {"入線", 500, Arrival, ArrivalBack},
    {"予想順位", 500, Rank, RankBack},
    {"単勝人気", 500, Popularity, PopularityBack},
    {"人気-予想", 1000,
     [](const RunnerCells& r) {
         const std::string_view p = r.x.Get("WinPopularity");
         return (p == "--" || p == "**") ? std::string(p) : r.difference;
     }},
    {"馬名", 1700, Horse},
    {"推定時速", 1000, [](const RunnerCells& r) { return ThreeDecimalText(Estimated(r)); }},
    {"推定タイム", 1000, [](const RunnerCells& r) { return TimeText(Estimated(r), r.x.Get("Distance")); }},
    {"合成タイム", 1000, CompositeTime},
    {"実-合成(時速）", 1000, [](const RunnerCells& r) { return ThreeDecimalText(r.x.Speed(7)); }},
    {"残差平均（時速）", 1000, [](const RunnerCells& r) { return ThreeDecimalText(RunnerScoreAdjustment(r.x.rec)); }},
};

// The residual columns of run slots 0..64 follow the table, as wide as every later column.
constexpr int kFirstSlotColumn = 1 + static_cast<int>(std::size(kResidualColumns));
constexpr int kSlotColumnWidth = 1000;

// Row 0 is 500 twips high; the table's columns take their widths.
void Lay(GridData& g, std::span<const RunnerColumn> columns) {
    g.SetRowHeight(0, 500);
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].width) g.SetColWidth(static_cast<int>(i) + 1, *columns[i].width);
}

// Cell (0, 0) and the table's headings.
void Head(GridData& g, std::span<const RunnerColumn> columns, const std::string& raceKey) {
    g.SetText(0, 0, raceKey);
    for (std::size_t i = 0; i < columns.size(); ++i) g.SetText(0, static_cast<int>(i) + 1, columns[i].heading);
}

// Row h of the table's columns: the texts, then the colours.
void Fill(GridData& g, int h, std::span<const RunnerColumn> columns, const RunnerCells& r) {
    for (std::size_t i = 0; i < columns.size(); ++i) g.SetText(h, static_cast<int>(i) + 1, columns[i].text(r));
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].colour)
            if (const auto colour = columns[i].colour(r)) g.SetBack(h, static_cast<int>(i) + 1, *colour);
}

}  // namespace

void ShowRunnerGrids(RaceViewState& view, RecordFile& runners, ProblemReport& problems) {
    ViewedRace& race = view.Race;
    GridData& g1 = view.RACEDETAILGrid1;
    GridData& g2 = view.RACEDETAILGrid2;

    // Grid preparation.
    Lay(g1, kFactorColumns);
    for (int r = 1; r <= kRunnerRows; ++r) {
        g1.SetText(r, 0, "");
        g2.SetText(r, 0, "");
        for (int c = 1; c < g1.Cols; ++c) g1.SetBack(r, c, kViewWhite), g1.SetText(r, c, "");
        for (int c = 1; c < g2.Cols; ++c) g2.SetBack(r, c, kViewWhite), g2.SetText(r, c, "");
    }
    g1.SetText(0, 0, DisplayText(race.KeyText));

    // Runners.
    int shown = race.RunnerCount;
    if (shown > kRunnerRows) {
        problems.Add(runners.Path().string() + " の出走馬 " + std::to_string(shown) + " 頭のうち、表に出せるのは " +
                     std::to_string(kRunnerRows) + " 頭です");
        shown = kRunnerRows;
    }
    // The win odds, rank and popularity of every ranked runner, for the top-six sums.
    struct TopSixEntry {
        double odds, rank, popularity;
    };
    std::vector<TopSixEntry> ranked;
    for (int h = 1; h <= shown; ++h) {
        const auto hi = static_cast<std::size_t>(h);
        const std::string record = runners.Read(hi);
        const Runner x{record};
        if (race.ConfidenceLetters.size() <= hi) race.ConfidenceLetters.resize(hi + 1);
        ComputeConfidenceLetters(race.ConfidenceLetters, hi, x.rec);
        RunnerCells r{x, {}, {}, {}, race.ConfidenceLetters[hi]};
        r.horse = DisplayText(std::string(Cp932Left(x.Get("HorseName"), 18)) + std::string(x.Get("PedigreeNumber")) +
                              "EX.dat");
        // A horse the prediction file gives no rank has no rank cell, no difference and no part
        // in the top-six sums.
        if (const auto rank = ToWhole(race.PredictedRank[hi])) {
            const std::string plus100 = std::to_string(*rank + 100);
            r.rank = plus100.substr(plus100.size() - 2);
            r.difference = FormatDouble(Val(x.Get("WinPopularity")) - static_cast<double>(*rank));
            ranked.push_back({Val(OddsText(r)), Val(r.rank), Val(Popularity(r))});
        }
        const std::string label = x.Shown("BracketNumber") + "    " + x.Shown("HorseNumber");
        const std::string raceKey = x.RaceKeyText();

        Head(g1, kFactorColumns, raceKey);
        g1.SetText(h, 0, label);
        Fill(g1, h, kFactorColumns, r);

        // RACEDETAILGrid2: layout and headings again for every runner.
        Lay(g2, kResidualColumns);
        for (int c = kFirstSlotColumn; c < g2.Cols; ++c) g2.SetColWidth(c, kSlotColumnWidth);
        Head(g2, kResidualColumns, raceKey);
        for (std::size_t s = 0; s < RunSlotCount; ++s)
            g2.SetText(0, kFirstSlotColumn + static_cast<int>(s), "前" + std::to_string(s) + "残差");
        g2.SetText(h, 0, label);
        Fill(g2, h, kResidualColumns, r);
        for (std::size_t s = 0; s < RunSlotCount; ++s) {
            const int c = kFirstSlotColumn + static_cast<int>(s);
            g2.SetText(h, c, ThreeDecimalText(x.Speed(7, s)));
            if (const auto colour = ResidualColour(x.Get("VenueCode", s), x.Get("TrackCode", s)))
                g2.SetBack(h, c, *colour);
        }
    }

    // Top-six odds, from the texts of the grid's cells; sums and ratio in single precision.
    float predicted = view.TopSixPredictedOddsSum, popular = view.TopSixPopularOddsSum, ratio = view.TopSixOddsRatio;
    for (const TopSixEntry& e : ranked) {
        if (e.rank >= 1 && e.rank <= 6 && e.rank == std::floor(e.rank)) predicted = static_cast<float>(predicted + e.odds);
        if (e.popularity >= 1 && e.popularity <= 6 && e.popularity == std::floor(e.popularity))
            popular = static_cast<float>(popular + e.odds);
        if (popular != 0.0f) ratio = predicted / popular;
    }
    const float hundredfold = ratio * 100.0f;
    ratio = std::floor(hundredfold) / 100.0f;
    view.TopSixPredictedOddsSum = predicted;
    view.TopSixPopularOddsSum = popular;
    view.TopSixOddsRatio = ratio;
    view.Text2 = "予想6オッズ＝" + GeneralText(predicted) + "　人気6オッズ＝" + GeneralText(popular) +
                 "　ゲーブルファーン指数＝" + GeneralText(ratio);
    if (ratio >= 0.0f && ratio <= 1.12f) view.Text2Back = kViewYellow;
    else if (ratio >= 1.13f && ratio <= 2.99f) view.Text2Back = kViewCyan;
    else view.Text2Back = kViewRed;
}

}  // namespace gf
