#pragma once
// The start of the prediction run: code table, mode, and the race list with its
// files (RACETHISWEEKN.dat, RACETHISWEEKNSYOSAI.dat, SOKUDO/RACEID.txt), the empty runner
// file of every race, RaceKeyList, RaceHeaderTable and the List1 items.
#include "common/Problems.h"
#include "common/TrackCodes.h"
#include "run/RunState.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace gf {

// What the race list met, for the run's status text.
struct RaceListReport {
    // What is wrong with a loaded code table (CodeTable::Problem), "" when nothing.
    std::string codeTableProblem;
    // Records not listed because their RaceKey is not 12 digits (it names a file).
    static constexpr const char* kSkippedRecord = "skipped record";
    // RACEID.txt lines left out because the RaceId is not 16 digits.
    static constexpr const char* kSkippedRaceId = "skipped RaceId";
    // Results mode: races without a race-detail record (their header row stays empty).
    static constexpr const char* kRaceWithoutHeader = "race without header";
    // Files that could not be written or removed.
    static constexpr const char* kFileFailure = "file failure";
    // The code table that could not be read.
    static constexpr const char* kCodeTable = "code table";

    // When no race of the week could be listed: a sentence saying so and why; else "".
    std::string nothingListed;
    // A file read whole (the code table, RATHISWEEKNNEW.dat, HRTHISWEEKN.dat) that is there but
    // could not be read, as CannotRead words it: the list ended before it wrote anything.
    std::string unread;

    bool codeTableLoaded = false;
    // The problems of the kinds above; the first names the file and the record.
    ProblemReport problems;
};

// The start of the run on a fresh state:
// - CurrentRaceRow := 0;
// - loads JRACODE/CodeTable.csv (missing: empty table, every name ""), reads RATHISWEEKNNEW.dat
//   and the run's payout index (RunState::WeekPayouts); one of them there that cannot be read
//   ends the list at once (`unread`), no race listed and no file written;
// - ResultsFinal := 1 when the last record of RATHISWEEKNNEW.dat has DataCategory "7";
// - card mode: the race-detail records of categories "2".."6", a race once (first place in
//   the file, data from its last record); results mode: every record of HRTHISWEEKN.dat in
//   file order, its header from the last race-detail record of the same RaceKey;
// - fills RaceCount, RaceKeyList, RaceHeaderTable (rows 1..RaceCount), List1, and writes the
//   three list files and an empty RACE/<RaceKey>.dat per race. `makeRunnerFiles` false leaves
//   the runner files to BuildRaceRunnerFiles(state, true), which writes each one whole from empty.
RaceListReport ListRaces(RunState& state, bool makeRunnerFiles = true);

// The weather name followed by the going name of a race; the going code is the turf one
// unless the track code lies in the `dirt` band (as text).
std::string WeatherAndGoingName(const CodeTable& table, std::string_view weatherCode, std::string_view turfGoingCode,
                                std::string_view dirtGoingCode, std::string_view trackCode, const TrackBand& dirt);

}  // namespace gf
