#pragma once
// The run's win/place CSVs and win-bet CSV.
//
// Win/place CSVs: one day file per meeting day for the runner ranked 1 (TANFUKU/) and for the
// runner ranked 2 (TANFUKU2/), every item quoted, CR LF:
//   TANFUKU/<MeetingId>tnfk.csv   (cards)   TANFUKU/<MeetingId>tnfkRCM.csv   (results)
//   TANFUKU2/<MeetingId>tnfk2.csv (cards)   TANFUKU2/<MeetingId>tnfkRCM2.csv (results)
// A title line and a column-name line when the file is started, then one row per race for
// the ranked runner; in results mode the row carries the runner's win and place payouts.
//
// Win-bet CSV: TANSHO/<YYMMDD><venue name><RR>R.csv, one plain line per bet
// "YYYYMMDD,VV,RR,01,HH,100": the runner ranked 1, then the runner ranked 2.
//
// Every writer throws (and writes nothing) when the race cannot be written: a rank that is not
// a number, a horse number above 18, a file that cannot be written.
#include "common/AppFolder.h"
#include "common/Keys.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace gf {

struct RunState;
struct RaceInHand;
class PayoutIndex;

// The win and place payouts of one runner: the nine-character Payout fields as stored,
// "" where the race has none for the runner.
struct WinPlacePayouts {
    std::string win;
    std::string place;
};

// Looks the runner up in HRTHISWEEKN.dat: of the records whose race key is `raceKey` the last
// decides; its WinPayouts and PlacePayouts entries whose Combination is the horse number give
// the payouts. A missing file or race gives "" for both; a file there that cannot be read
// throws std::runtime_error naming it. Touches no member of the state.
WinPlacePayouts LookUpWinPlacePayouts(const AppFolder& app, std::string_view raceKey, int horseNumber);
// The same on the file read once.
WinPlacePayouts LookUpWinPlacePayouts(const PayoutIndex& payouts, std::string_view raceKey, int horseNumber);

// `rank` is 1 or 2 in the functions below.
std::filesystem::path WinPlaceCsvPath(const AppFolder& app, int rank, bool results, const MeetingId& meeting);
// The title line and the column-name line of the race's day file.
std::string WinPlaceCsvHeader(const RunState& state, const RaceInHand& race, int rank);
// The race's rows: one per horse 1..RunnerCount whose predicted rank is `rank`.
std::string WinPlaceCsvRows(const RunState& state, const RaceInHand& race, int rank);

// The writers, called once per race, each adding the race's rows to its day file.
void WriteWinPlaceCsv(RunState& state, const RaceInHand& race, int rank);
void WriteWinPlaceCsvRank1(RunState& state, const RaceInHand& race);
void WriteWinPlaceCsvRank2(RunState& state, const RaceInHand& race);

std::filesystem::path WinBetCsvPath(const RunState& state, const RaceKey& key);
std::string WinBetCsvContent(const RunState& state, const RaceKey& key);
// Writes the race's file anew, unless the race is the one written last (WinBetRaceKey).
void WriteWinBetCsv(RunState& state, const RaceInHand& race);

}  // namespace gf
