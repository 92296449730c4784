#pragma once
// The race loop of the prediction run. For every race row 1..RaceCount: the race's payout
// record, the reset of the day statistics at the start of a meeting day, the runners' members
// from RACE/<RaceKey>.dat, the spread (header column 10), the ranking, the pair and trio ticket
// lists in score order with their ascending copies, and the race's files: the KAIME score,
// runner and sorted bet files and the five bet ticket CSVs. Once per race the event pump runs
// and the main window's Text5 names the race. Then the per-race writers follow through the
// hook (where RunState's CallRaceWriters and the day rates go).
#include "common/Host.h"
#include "common/Problems.h"
#include "run/RaceInHand.h"
#include "run/RunState.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace gf {

// The status box the loop names each race in.
inline constexpr std::string_view kRaceStatusBox = "VKQF1THISWEEKNZ.Text5";

// What the loop met, for the run's status text.
struct RaceLoopReport {
    // Rows not ranked: bad RaceKey, more than 99 runners, a failure.
    static constexpr const char* kSkippedRace = "skipped race";
    // Races ranked, and their own files written, that miss some of the writers' files: races
    // whose writers were not called, their runners naming no race (no date, venue and race
    // number), and races whose day files refuse them, their runners naming no meeting day.
    static constexpr const char* kPartlyWritten = "partly written race";
    // Files that could not be written.
    static constexpr const char* kFileFailure = "file failure";

    std::size_t races = 0;                // race rows ranked
    std::size_t racesWithoutRunners = 0;  // of these, races with an empty runner file
    // The problems of the kinds above and those of no kind (a spread that has no header row, a
    // hook that threw); the first names the race or file.
    ProblemReport problems;
};

// Called once per race after its lists and files are complete, with CurrentRaceRow, the
// per-horse members and the ticket lists in the state and the race in hand as the writers need
// them. Not called for a race without runners, nor for one whose last runner record's RaceId has
// no digits for its date, venue and race number (a partly written race); a race whose meeting
// number or day is not digits is handed over, and the writers that need its meeting refuse it. An
// exception it throws is reported and the loop goes on with the next race.
using RaceDoneHook = std::function<void(RunState&, const RaceInHand&)>;

// The whole loop over rows 1..RaceCount. Before it, the score file of every listed race is
// emptied (each race then appends its lines, so two rows of one race share the file).
RaceLoopReport RunRaceLoop(RunState& state, Host& host, const RaceDoneHook& raceDone = {});

// --- Texts of the per-horse members -----------------------------------------------------

// Estimated closing time from the predicted closing speed v (km/h): x = Int(216000 / v) for
// track codes "00".."49" (600 m), Int(72000 / v) otherwise (200 m, jumps), in double; the
// text is x's first two characters, ".", its third and fourth. v = 0 gives "0.".
std::string EstimatedLast3FText(float v, std::string_view trackCode);

// Actual race time "M.SS.t " and closing time "SS.t " from RunTime and Last3FTime. A RunTime of
// four blanks or "0000" gives four blanks and no closing time (nullopt: the member stays "").
struct ActualTimeTexts {
    std::string time;
    std::optional<std::string> last3F;
};
ActualTimeTexts ActualTimesOf(std::string_view runTime, std::string_view last3F);

// Last two characters of " " & the integer value of a two-character field; two blanks when the
// field is not a number (blank, "--", "**", zero bytes), so no earlier race's value stays.
std::string TwoPlaceNumber(std::string_view field);

// FinalOrder when it lies in "01".."05" (text comparison), else "**".
std::string FinishCodeOf(std::string_view finalOrder);

// Column 10 of the header row from the spread in km/h (nullopt: no runners): Int(sd x 16.666)
// metres per minute as the last two characters of " " & its text. `raceSpread` receives the
// metres per minute.
std::string SpreadText(std::optional<double> sd, float& raceSpread);

}  // namespace gf
