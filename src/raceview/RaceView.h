#pragma once
// The race view of the results window: what a click in the race list shows of the chosen race
// (header, payout grid, four bet grids with odds and hit marks, two runner grids and the
// top-six odds box), as plain grid data. The window shows it; nothing here needs a window.
//
// The view reads the run's files and the weekly store read-only and creates none of them
// (a missing file reads as empty); the one file it writes is the race key list
// RACETHISWEEKN.dat, when it is not the list the click finds.
#include "common/AppFolder.h"
#include "common/Grid.h"
#include "common/Keys.h"
#include "common/Problems.h"
#include "run/RankingHelpers.h"
#include "raceview/WeekRaces.h"
#include "run/RunState.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gf {

class RecordFile;

// The race a click shows, as the view builds it for itself from the list and the run's files.
struct ViewedRace {
    std::string KeyText;         // the race's key as the list keeps it
    std::optional<RaceKey> Key;  // nullopt when KeyText is not 12 digits (no file is named then)
    // Records of its runner file; index = horse number from 1 in the arrays below.
    std::int32_t RunnerCount = 0;
    // From KAIME/<RaceKey>SORT.dat; "" for a horse the file gives no rank.
    std::array<std::string, FixedHorseCount> PredictedRank;
    std::vector<ConfidenceLetterSet> ConfidenceLetters;
};

// What the view shows, kept between clicks: cells a click does not rewrite keep their text
// (the runner grids' headings after a race without runners).
struct RaceViewState {
    // The grids at their designed sizes, one fixed heading row and column each.
    RaceViewState();

    GridData RACEDETAILGrid1;  // 19 x 25
    GridData RACEDETAILGrid2;  // 19 x 80
    GridData HAITOGrid1;       // 10 x 22
    GridData UMARENGrid1;      // 154 x 3
    GridData UMATANGrid2;      // 517 x 4
    GridData SANRENGrid3;      // 817 x 3
    GridData SANTANGrid4;      // 817 x 8

    // The header box and the odds box: UTF-8 text and background (none until first set).
    std::string Text1;
    std::optional<std::uint32_t> Text1Back;
    std::string Text2;
    std::optional<std::uint32_t> Text2Back;

    // The week's race-detail records, read again when their file changes.
    WeekRaces weekRaces;
    // Race-detail records of the week still at the card stage (data category "2"), as the
    // last click found them.
    std::int32_t CardStageRaceCount = 0;
    // The registered runner count of the record the bet grids were last called for.
    std::int32_t BetGridRunnerCount = 0;
    float TopSixPredictedOddsSum = 0.0f;
    float TopSixPopularOddsSum = 0.0f;
    float TopSixOddsRatio = 0.0f;

    // The race last clicked.
    ViewedRace Race;
};

// What one click did, for the window's tooltip and for tests.
struct RaceViewReport {
    std::string raceKey;      // the chosen race's key as the list keeps it
    int payoutGridCalls = 0;  // ShowPayoutGrid calls
    int betGridCalls = 0;     // ShowBetGridsWithOdds calls (0: the bet grids were cleared)
    ProblemReport problems;   // files that could not be read or written, keys not usable
};

// YOSOKEKKATHISWEEKNZ.List1_Click for list item `listIndex` (from 0): the header in Text1
// (green; yellow once a real-time payout record of the race is met), the payout grid's
// headings, RACETHISWEEKN.dat the keys of the race-detail records of category "2", then
// - some race at the card stage: the bet grids once per race-detail record of the race
//   (unmarked), then payout grid and bet grids once per record of the race in HRRIALTIME.dat;
// - otherwise payout grid and bet grids once per record of the race in HRTHISWEEKN.dat;
// - no record of the race at all: the bet grids cleared;
// then the race's predicted ranks from KAIME/<RaceKey>SORT.dat and the runner grids from
// RACE/<RaceKey>.dat. The key is the one the list keeps beside the item's text; the race shown
// is built anew in view.Race, and the run's state is only read. An index outside the list does
// nothing.
RaceViewReport List1_Click(const RunState& run, RaceViewState& view, int listIndex);

// ShowPayoutGrid: rows 1..8 of HAITOGrid1 from one payout record.
void ShowPayoutGrid(GridData& grid, std::string_view payoutRecord);

// ShowBetGridsWithOdds: the four bet grids of race `key` from its sorted bet files and odds
// matrix files in KAIME. Tickets are marked when `payoutRecord` is a record of that race;
// pass an empty record for no marks. The tickets are those the files hold (at most the rows
// each grid clears), whatever BetGridRunnerCount says.
void ShowBetGridsWithOdds(RaceViewState& view, const AppFolder& folder, const RaceKey& key,
                          std::string_view payoutRecord, ProblemReport& problems);
// The four bet grids with headings, line labels and footers and no tickets.
void ClearBetGrids(RaceViewState& view);

// ShowRunnerGrids: RACEDETAILGrid1, RACEDETAILGrid2 and Text2 from the open runner file,
// records 1..view.Race.RunnerCount (at most 18 rows), with the race's predicted ranks; fills the
// race's ConfidenceLetters.
void ShowRunnerGrids(RaceViewState& view, RecordFile& runners, ProblemReport& problems);

}  // namespace gf
