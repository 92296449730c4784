// ShowRunnerGrids: one row per horse number of the chosen race in RACEDETAILGrid1 (prediction
// against result, times, factor weights) and RACEDETAILGrid2 (speeds and the residual of every
// run slot), and the top-six odds sums and their ratio in Text2.
#include "raceview/RaceView.h"
#include "raceview/ViewText.h"

#include "common/Cp932.h"
#include "common/Numbers.h"
#include "common/RecordFile.h"
#include "run/RaceRunnerFile.h"
#include "run/RankingHelpers.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace gf {

namespace {

constexpr int kRunnerRows = 18;

constexpr const char* kGrid1Headings[] = {
    "入線",           "予想順位",         "単勝人気",         "予想人気",         "単勝オッズ",
    "馬名",           "信頼度",           "実タイム",         "実上3Fタイム",     "合成タイム",
    "予上3Fタイム",   "予ペ-スタイム",    "騎手",             "騎手上がり時速",   "騎手ペース時速",
    "父馬",           "父馬上がり時速",   "父馬ペース時速",   "調教師",           "調教師上がり時速",
    "調教師ペース時速", "母父馬",         "母父馬上がり時速", "母父馬ペース時速",
};
constexpr const char* kGrid2Headings[] = {
    "入線", "予想順位", "単勝人気", "人気-予想", "馬名", "推定時速", "推定タイム", "合成タイム", "実-合成(時速）",
    "残差平均（時速）",
};

// Factor items whose slot-0 weights columns 14..24 show: race symbol, sire distance rating,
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
    float Speed(std::size_t j, std::size_t slot = 0) const { return RunnerSpeed(rec, slot, j); }
    std::string RaceKeyText() const {
        return DisplayText(std::string(Get("RaceYear")) + std::string(Get("RaceMonthDay")) +
                           std::string(Get("VenueCode")) + std::string(Get("RaceNumber")));
    }
};

std::string Sub(std::string_view s, std::size_t i, std::size_t n) {
    return i < s.size() ? DisplayText(s.substr(i, n)) : std::string();
}

// Column 11: S = floor(2160 / speed x 100) in single precision, shown as its first two
// characters, ".", the next two (seconds of the last 600 m with two decimals).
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

void Colour(GridData& g, int r, int c, std::optional<std::uint32_t> colour) {
    if (colour) g.SetBack(r, c, *colour);
}

// The residual colour of a run slot: by track code for a run at venues "01".."10".
std::optional<std::uint32_t> ResidualColour(std::string_view venue, std::string_view track) {
    if (venue < "01" || venue > "10") return std::nullopt;
    if (track >= "00" && track <= "22") return kViewGreen;
    if (track >= "23" && track <= "29") return kViewYellow;
    if (track >= "30" && track <= "59") return kViewCyan;
    return std::nullopt;
}

}  // namespace

void ShowRunnerGrids(RaceViewState& view, RecordFile& runners, ProblemReport& problems) {
    ViewedRace& race = view.Race;
    GridData& g1 = view.RACEDETAILGrid1;
    GridData& g2 = view.RACEDETAILGrid2;

    // Grid preparation.
    g1.SetRowHeight(0, 500);
    for (int c = 1; c <= 5; ++c) g1.SetColWidth(c, 500);
    for (int c = 6; c <= 22; ++c) g1.SetColWidth(c, 1000);
    g1.SetColWidth(5, 1700);
    g1.SetColWidth(6, 2500);
    g1.SetColWidth(15, 1700);
    g1.SetColWidth(21, 1700);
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
        problems.Add(runners.Path().string() + " holds " + std::to_string(shown) + " runners; the grids show " +
                     std::to_string(kRunnerRows));
        shown = kRunnerRows;
    }
    std::vector<bool> ranked(static_cast<std::size_t>(kRunnerRows) + 1, false);
    for (int h = 1; h <= shown; ++h) {
        const auto hi = static_cast<std::size_t>(h);
        const std::string record = runners.Read(hi);
        const Runner x{record};

        g1.SetText(0, 0, x.RaceKeyText());
        for (int c = 1; c <= 24; ++c) g1.SetText(0, c, kGrid1Headings[c - 1]);

        const std::string horseCell = DisplayText(std::string(Cp932Left(x.Get("HorseName"), 18)) +
                                                  std::string(x.Get("PedigreeNumber")) + "EX.dat");
        const std::string_view popularity = x.Get("WinPopularity");
        const std::string_view distance = x.Get("Distance");
        // The rank: a horse the prediction file gives no rank has no rank cell, no difference
        // and no part in the top-six sums.
        const auto rank = ToWhole(race.PredictedRank[hi]);
        ranked[hi] = rank.has_value();
        std::string twoDigitRank, difference;
        if (rank) {
            const std::string plus100 = std::to_string(*rank + 100);
            twoDigitRank = plus100.substr(plus100.size() - 2);
            difference = FormatDouble(Val(popularity) - static_cast<double>(*rank));
        }

        g1.SetText(h, 0, DisplayText(x.Get("BracketNumber")) + "    " + DisplayText(x.Get("HorseNumber")));
        g1.SetText(h, 1, DisplayText(x.Get("ArrivalOrder")));
        g1.SetText(h, 2, twoDigitRank);
        g1.SetText(h, 3, DisplayText(popularity));
        g1.SetText(h, 4, difference);
        g1.SetText(h, 5, FormatDouble(Val(x.Get("WinOdds")) * 0.1));
        g1.SetText(h, 6, horseCell);
        if (race.ConfidenceLetters.size() <= hi) race.ConfidenceLetters.resize(hi + 1);
        ComputeConfidenceLetters(race.ConfidenceLetters, hi, x.rec);
        const ConfidenceLetterSet& l = race.ConfidenceLetters[hi];
        g1.SetText(h, 7,
                   "騎" + DisplayText(l[0]) + "・調" + DisplayText(l[1]) + "・父父" + DisplayText(l[2]) + "・母父" +
                       DisplayText(l[3]) + "・生" + DisplayText(l[4]));
        const std::string_view runTime = x.Get("RunTime");
        g1.SetText(h, 8, Sub(runTime, 0, 1) + "." + Sub(runTime, 1, 2) + "." + Sub(runTime, 3, 1) + "0");
        const auto last3F = ToWhole(x.Get("Last3FTime"));
        g1.SetText(h, 9, last3F ? FormatDouble(static_cast<double>(*last3F) * 0.1) : std::string());
        g1.SetText(h, 10, TimeText(x.Speed(6), distance));
        g1.SetText(h, 11, ClosingSecondsText(x.Speed(3)));
        const auto metres = ToWhole(distance);
        g1.SetText(h, 12, metres ? TimeText(x.Speed(4), std::to_string(*metres - 600)) : std::string());
        g1.SetText(h, 13, DisplayText(x.Get("JockeyShortName")));
        g1.SetText(h, 14, ThreeDecimalText(RunnerClosingWeight(x.rec, 0, kItemRaceSymbol)));
        g1.SetText(h, 15, ThreeDecimalText(RunnerPaceWeight(x.rec, 0, kItemRaceSymbol)));
        g1.SetText(h, 16, DisplayText(x.Get("SireName")));
        g1.SetText(h, 17, ThreeDecimalText(RunnerClosingWeight(x.rec, 0, kItemSireDistanceRating)));
        g1.SetText(h, 18, ThreeDecimalText(RunnerPaceWeight(x.rec, 0, kItemSireDistanceRating)));
        g1.SetText(h, 19, DisplayText(x.Get("TrainerShortName")));
        g1.SetText(h, 20, ThreeDecimalText(RunnerClosingWeight(x.rec, 0, kItemTrainerRating)));
        g1.SetText(h, 21, ThreeDecimalText(RunnerPaceWeight(x.rec, 0, kItemTrainerRating)));
        g1.SetText(h, 22, DisplayText(x.Get("DamSireName")));
        g1.SetText(h, 23, ThreeDecimalText(RunnerClosingWeight(x.rec, 0, kItemGradeAndRaceNumber)));
        g1.SetText(h, 24, ThreeDecimalText(RunnerPaceWeight(x.rec, 0, kItemGradeAndRaceNumber)));

        if (!difference.empty()) {
            const double d = Val(difference);
            if (d >= 4) g1.SetBack(h, 4, kViewYellow);
            else if (d <= -7) g1.SetBack(h, 4, kViewRed);
        }
        Colour(g1, h, 1, ArrivalColour(x.Get("ArrivalOrder")));
        Colour(g1, h, 2, RankColour(twoDigitRank));
        Colour(g1, h, 3, RankColour(popularity));

        // RACEDETAILGrid2: layout and headings again for every runner.
        g2.SetRowHeight(0, 500);
        for (int c = 1; c <= 3; ++c) g2.SetColWidth(c, 500);
        for (int c = 4; c < g2.Cols; ++c) g2.SetColWidth(c, 1000);
        g2.SetColWidth(5, 1700);
        g2.SetText(0, 0, x.RaceKeyText());
        for (int c = 1; c <= 10; ++c) g2.SetText(0, c, kGrid2Headings[c - 1]);
        for (std::size_t s = 0; s < RunSlotCount; ++s)
            g2.SetText(0, 11 + static_cast<int>(s), "前" + std::to_string(s) + "残差");

        const float adjustment = RunnerScoreAdjustment(x.rec);
        const float estimated = x.Speed(6) + adjustment;
        g2.SetText(h, 0, g1.Text(h, 0));
        g2.SetText(h, 1, g1.Text(h, 1));
        g2.SetText(h, 2, twoDigitRank);
        g2.SetText(h, 3, DisplayText(popularity));
        g2.SetText(h, 4, (popularity == "--" || popularity == "**") ? std::string(popularity) : difference);
        g2.SetText(h, 5, horseCell);
        g2.SetText(h, 6, ThreeDecimalText(estimated));
        g2.SetText(h, 7, TimeText(estimated, distance));
        g2.SetText(h, 8, TimeText(x.Speed(6), distance));
        g2.SetText(h, 9, ThreeDecimalText(x.Speed(7)));
        g2.SetText(h, 10, ThreeDecimalText(adjustment));
        Colour(g2, h, 1, ArrivalColour(x.Get("ArrivalOrder")));
        Colour(g2, h, 2, RankColour(twoDigitRank));
        Colour(g2, h, 3, RankColour(popularity));
        for (std::size_t s = 0; s < RunSlotCount; ++s) {
            const int c = 11 + static_cast<int>(s);
            g2.SetText(h, c, ThreeDecimalText(x.Speed(7, s)));
            Colour(g2, h, c, ResidualColour(x.Get("VenueCode", s), x.Get("TrackCode", s)));
        }
    }

    // Top-six odds, from the texts now in RACEDETAILGrid1; sums and ratio in single precision.
    float predicted = view.TopSixPredictedOddsSum, popular = view.TopSixPopularOddsSum, ratio = view.TopSixOddsRatio;
    for (int h = 1; h <= shown; ++h) {
        if (!ranked[static_cast<std::size_t>(h)]) continue;
        const double odds = Val(g1.Text(h, 5));
        const double r = Val(g1.Text(h, 2)), p = Val(g1.Text(h, 3));
        if (r >= 1 && r <= 6 && r == std::floor(r)) predicted = static_cast<float>(predicted + odds);
        if (p >= 1 && p <= 6 && p == std::floor(p)) popular = static_cast<float>(popular + odds);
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
