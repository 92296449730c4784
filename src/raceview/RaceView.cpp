// YOSOKEKKATHISWEEKNZ.List1_Click: the whole race view of the chosen race.
#include "raceview/RaceView.h"

#include "raceview/RaceFiles.h"
#include "raceview/ViewText.h"

#include "common/Cp932.h"
#include "common/FileIo.h"
#include "common/JvRecords.h"
#include "common/Numbers.h"
#include "common/RecordFile.h"
#include "common/StoreFiles.h"
#include "run/RaceRunnerFile.h"
#include "run/RankingHelpers.h"
#include "run/RunFiles.h"

#include <string>

namespace gf {

// The payout grid's 22 columns are the ticket type plus three columns for each of up to seven
// entries, 1 + 7 * 3.
RaceViewState::RaceViewState() {
    RACEDETAILGrid1.Resize(19, 25);
    RACEDETAILGrid2.Resize(19, 80);
    HAITOGrid1.Resize(10, 22);
    UMARENGrid1.Resize(154, 3);
    UMATANGrid2.Resize(517, 4);
    SANRENGrid3.Resize(817, 3);
    SANTANGrid4.Resize(817, 8);
}

namespace {

// A row past the table's end gives an empty text; the column is not checked and must be a valid
// one.
std::string Column(const RunState& run, std::size_t row, std::size_t column) {
    const auto& table = run.race.RaceHeaderTable;
    return row < table.size() ? table[row][column] : std::string();
}

void PayoutGridHeadings(GridData& g) {
    constexpr const char* kTypes[] = {"単勝", "複勝", "枠連", "馬連", "ワイド", "馬単", "３連複", "３連単"};
    for (int r = 1; r <= 8; ++r) g.SetText(r, 0, kTypes[r - 1]);
    g.SetColWidth(1, 1200);
    g.SetText(0, 0, "券種");
    for (int e = 0; e < 5; ++e) {
        g.SetText(0, 3 * e + 1, "当り目");
        g.SetText(0, 3 * e + 2, "配当(円)");
        g.SetText(0, 3 * e + 3, "人気");
    }
    // Clears all seven entries of each type. When no payout record matches the new race,
    // ShowPayoutGrid is not called, and the previous race's payouts would otherwise stay.
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 21; ++c) g.SetText(r, c, "");
}

std::int32_t RegisteredCount(const RecordLayout& layout, std::string_view record) {
    return static_cast<std::int32_t>(Val(layout.Get(record, "RegisteredCount")));
}

}  // namespace

RaceViewReport List1_Click(const RunState& run, RaceViewState& view, int listIndex) {
    RaceViewReport report;
    // An index outside the list returns before the view is touched, so the race shown before
    // remains.
    if (listIndex < 0 || static_cast<std::size_t>(listIndex) >= run.race.List1.size()) return report;
    const AppFolder& folder = run.Folder;

    view.TopSixPredictedOddsSum = view.TopSixPopularOddsSum = view.TopSixOddsRatio = 0.0f;
    view.CardStageRaceCount = 0;

    // Header.
    const RaceListItem& item = run.race.List1[static_cast<std::size_t>(listIndex)];
    // List entry 0 belongs to table row 1, so the table's row 0 is not used here.
    const std::size_t row = static_cast<std::size_t>(listIndex) + 1;
    std::string header = item.Text;
    for (std::size_t c = HeaderRaceName; c <= HeaderDistance; ++c) header += Column(run, row, c);
    header += "m SD=" + Column(run, row, HeaderSpread) + " " + Column(run, row, HeaderWeatherGoing);
    view.Text1 = DisplayText(header);
    view.Text1Back = kViewGreen;
    ViewedRace& race = view.Race;
    // Replacing the whole struct drops the ranks, runner count and letters of the previous race.
    // The references below point into view.Race, so it must not be replaced again before the
    // function ends.
    race = ViewedRace{item.Key, RaceKey::From(item.Key), 0, {}, {}};
    const std::string& keyText = race.KeyText;
    const std::optional<RaceKey>& key = race.Key;
    report.raceKey = keyText;
    // The work goes on without a key: payouts are still matched by the key text, while bet grids,
    // ranks and runners are left empty.
    if (!key) report.problems.Add("一覧の項目がレースキーで終わっていません: " + DisplayText(item.Text));

    PayoutGridHeadings(view.HAITOGrid1);

    // The race key list, and whether some race of the week is still at the card stage.
    view.weekRaces.Refresh(folder, report.problems);
    view.CardStageRaceCount = view.weekRaces.CardStageCount();

    // Payout grid and bet grids, once per matching record; the last one stands.
    auto betGrids = [&](std::string_view payout) {
        // The return comes before the counter, so betGridCalls stays 0 without a key and the bet
        // grids are cleared further down.
        if (!key) return;
        ShowBetGridsWithOdds(view, folder, *key, payout, report.problems);
        ++report.betGridCalls;
    };
    auto payoutAndBets = [&](std::string_view payout, bool realtime) {
        if (realtime) view.Text1Back = kViewYellow;
        ShowPayoutGrid(view.HAITOGrid1, payout);
        ++report.payoutGridCalls;
        // Set before the bet grids are drawn, since the view is handed to that call and should
        // carry this record's count.
        view.BetGridRunnerCount = RegisteredCount(PayoutRecordLayout(), payout);
        betGrids(payout);
    };
    // The count covers the whole week, so one race at the card stage sends every chosen race to
    // the realtime payouts, even one that is past that stage itself.
    if (view.CardStageRaceCount != 0) {
        for (const std::int32_t registered : view.weekRaces.RegisteredCounts(keyText)) {
            view.BetGridRunnerCount = registered;
            // No payout record is in hand for this call: the tickets are shown unmarked.
            betGrids(std::string_view());
        }
        RecordFile payouts(folder / kRealtimePayouts.name, kRealtimePayouts.recordLength);
        for (std::size_t n = 1, count = payouts.Count(); n <= count; ++n) {
            const std::string payout = payouts.Read(n);
            if (RaceKeyText(payout) == keyText) payoutAndBets(payout, true);
        }
        payouts.ReportReadFailure(report.problems);
    } else {
        RecordFile payouts(folder / kWeekPayouts.name, kWeekPayouts.recordLength);
        for (std::size_t n = 1, count = payouts.Count(); n <= count; ++n) {
            const std::string payout = payouts.Read(n);
            if (RaceKeyText(payout) == keyText) payoutAndBets(payout, false);
        }
        payouts.ReportReadFailure(report.problems);
    }
    // No record of the race: no tickets of another race stay beside this one.
    if (report.betGridCalls == 0) ClearBetGrids(view);

    // Predicted ranks: a horse the file gives no rank has none.
    if (key) {
        const std::string sort = ReadFileBytes(KaimeFilePath(folder, *key, "SORT")).OrEmptyWhenMissing(report.problems);
        const std::vector<std::string> ranks = ReadPredictedRanks(sort);
        // ranks[0] belongs to horse 1. The second bound keeps h inside the fixed horse slots,
        // whatever the number of ranks read.
        for (std::size_t h = 1; h <= ranks.size() && h < FixedHorseCount; ++h) race.PredictedRank[h] = ranks[h - 1];
    }

    // Runner file and runner grids.
    RecordFile runners(key ? RaceRunnerFilePath(folder, *key) : std::filesystem::path(), RaceRunnerRecordLength);
    // Without a key the file object has an empty path, so the count is set to 0 rather than asked
    // of it.
    race.RunnerCount = key ? static_cast<std::int32_t>(runners.Count()) : 0;
    // One element more than there are runners, so horse numbers from 1 can be used as the index:
    // 16 runners give 17 elements. Sized before the runner grids are drawn, as that call receives
    // the view.
    race.ConfidenceLetters.assign(static_cast<std::size_t>(race.RunnerCount) + 1, ConfidenceLetterSet{});
    ShowRunnerGrids(view, runners, report.problems);
    // Asked only after the grids are drawn, so that failures of the reads made while drawing are
    // reported too.
    runners.ReportReadFailure(report.problems);
    return report;
}

}  // namespace gf
