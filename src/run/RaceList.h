#pragma once
// The start of the prediction run: day keys, code table, mode, and the race list with its
// files (RACETHISWEEKN.dat, RACETHISWEEKNSYOSAI.dat, SOKUDO/RACEID.txt), the empty runner
// file of every race, RaceKeyList, RaceHeaderTable and the List1 items.
#include "run/RunState.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace gf {

// What the race list met, for the run's status text.
struct RaceListReport {
    bool codeTableLoaded = false;
    // What is wrong with a loaded code table (CodeTable::Problem), "" when nothing.
    std::string codeTableProblem;
    // Records not listed because their RaceKey is not 12 digits (it names a file).
    std::size_t skippedRecords = 0;
    // RACEID.txt lines left out because the RaceId is not 16 digits.
    std::size_t skippedRaceIds = 0;
    // Results mode: races without a race-detail record (their header row stays empty).
    std::size_t racesWithoutHeader = 0;
    // Files that could not be written or removed.
    std::size_t fileFailures = 0;
    // The first of the problems above, naming the file and the record.
    std::string firstProblem;

    void Problem(std::string what);
};

// Steps 1 to 7 of the run on a fresh state:
// - LineupDayKey, RaceCardDayKey, TwiDayKey := "", CurrentRaceRow := 0;
// - loads JRACODE/CodeTable.csv (missing: empty table, every name "");
// - ResultsFinal := 1 when the last record of RATHISWEEKNNEW.dat has DataCategory "7";
// - card mode: the race-detail records of categories "2".."6", a race once (first place in
//   the file, data from its last record); results mode: every record of HRTHISWEEKN.dat in
//   file order, its header from the last race-detail record of the same RaceKey;
// - fills RaceCount, RaceKeyList, RaceHeaderTable (rows 1..RaceCount), List1, and writes the
//   three list files and an empty RACE/<RaceKey>.dat per race.
RaceListReport ListRaces(RunState& state);

// The weather name followed by the going name of a race; the going code is the turf one
// unless the track code lies in "23".."dirtBandEnd" (text comparison).
std::string WeatherAndGoingName(const CodeTable& table, std::string_view weatherCode, std::string_view turfGoingCode,
                                std::string_view dirtGoingCode, std::string_view trackCode,
                                std::string_view dirtBandEnd);

}  // namespace gf
