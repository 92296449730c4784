#pragma once
// The fix to the day before (④): rewrites the stored week in place as it was known on the day
// before the races. This week's entry of every listed horse takes back race-day changes (body
// weight, time difference, jockey and weight changes), and the weather and going of the
// week's races become fine and good.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/Problems.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace gf {

inline constexpr std::string_view kDayBeforeBar = "VKQNW8DEXPDTHISWEEKNZ.ProgressBar1";
inline constexpr std::string_view kDayBeforeStatusBox = "VKQNW8DEXPDTHISWEEKNZ.Text1";
inline constexpr std::string_view kDayBeforeDoneText = "前日固定終了";
inline constexpr std::string_view kDayBeforeStoppedText = "前日固定中止";
// The body weight of a first start.
inline constexpr std::string_view kFirstStartBodyWeight = "440";

struct EntriesFixResult {
    std::size_t horsesFixed = 0;    // last records rewritten
    ProblemReport skippedHorses;  // list entries that are not a pedigree number: no path is made
};

// For every horse of KETTONUMTHISWEEKN.dat, the last record c of its run file: BodyWeight from
// record c - 1 (whatever it holds) or "440" for a first start, TimeDifference "0000", and the
// jockey (code and short name) and weight carried before a change back when their numeric value
// is not 0. A horse without runs is left alone; a missing run file is not created. Throws
// std::runtime_error naming the file when a run file cannot be written, or when the list or a
// run file is there but cannot be read (a missing list has no horses).
EntriesFixResult FixDayBeforeEntries(const AppFolder& folder);

struct WeatherFixResult {
    bool resultsWeek = false;    // the last race record is of data category "7"
    std::size_t racesFixed = 0;  // race records rewritten
    std::size_t payoutKeys = 0;  // lines of RACETHISWEEKN.dat (results week)
};

// Weather, turf and dirt going "1". Results week (the last record of RATHISWEEKNNEW.dat has
// data category "7"): RACETHISWEEKN.dat is made anew with one quoted RaceKey per payout record
// of HRTHISWEEKN.dat in file order, and every race record whose RaceKey has a payout record is
// set. Card week: every race record of data category "1" is set, and no other. ProgressBar1
// after every race record. Throws std::runtime_error naming the file on a write failure.
WeatherFixResult FixDayBeforeWeatherAndGoing(Host& host, const AppFolder& folder);

struct DayBeforeOutcome {
    bool done = false;
    EntriesFixResult entries;
    WeatherFixResult weather;
    std::string failure;  // why ④ stopped
};

// ④: ProgressBar1 to 0, the store check, FixDayBeforeEntries, FixDayBeforeWeatherAndGoing and
// Text1 "前日固定終了". The store check (WeekStoreProblem: KETTONUMTHISWEEKN.dat,
// RATHISWEEKNNEW.dat and, for a results week, HRTHISWEEKN.dat) refuses a store that cannot be
// read with one message naming the file, and no file is changed; a write failure brings a
// message and stops. Text1 then says "前日固定中止"; horses skipped for their pedigree number
// are reported in the end text. Before the store check, a structure or scratch processing left
// cut off, or structure processing's files of another week, are refused the same way (StepRun);
// the job is noted as under way from its first change until it is done, and a failure leaves
// the note naming it (StepNotes.h).
DayBeforeOutcome RunDayBeforeFix(Host& host, const AppFolder& folder);

}  // namespace gf
