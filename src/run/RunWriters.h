#pragma once
// The end of every race of the prediction run: the eleven per-race writers in their fixed
// order, then in results mode the day's hit and return rates and the two rate tables
//   TEKICHU/<MeetingId>kaiteki.txt    hit and return rate of each line of six bet groups
//   TEKICHU/<MeetingId>kaitekiPC.txt  counts, totals and rates of the eleven formation columns
// both quoted-item text, rewritten after every race, so each covers its meeting day up to the
// race just handled. The race is the one the race loop hands over (RaceInHand).
#include "common/AppFolder.h"
#include "common/Keys.h"
#include "common/Problems.h"
#include "run/RaceInHand.h"
#include "run/RunState.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace gf {

// Fills the slots of the run's own writers (win/place, win-bet and daily speed CSVs).
void AddRunWriters(RaceWriterSet& writers);

// What the writers and the rate tables met over the races of a run.
struct RaceWritersReport {
    static constexpr const char* kWriterFailure = "writer";         // writer calls abandoned
    static constexpr const char* kRateTableFailure = "rate tables";  // races whose rate tables were not written

    std::size_t races = 0;  // races handed to the writers
    // The problems of the kinds above; the first names the race and the writer or file.
    ProblemReport problems;
    // Of these, the writers abandoned on a file they could not write (not on bad data) and the
    // rate tables not written.
    ProblemReport unwritten;
};

// Races := the race's number. Then the PcHitColumns rates and DayRates from the day's counters.
// A rate whose divisor is 0 is 0. Products of payouts are formed in 64 bits.
void ComputeDayRates(RunState& state, const RaceInHand& race);

// Items of the two tables, which the past-performance window reads across line ends: the date
// line, then rows of equal length (kaiteki: two headings and six bet groups; kaitekiPC: the
// heading and six rows of the eleven columns).
inline constexpr std::size_t kRateTableDateItems = 6;
inline constexpr std::size_t kRateTableRows = 8;
inline constexpr std::size_t kRateTableRowItems = 7;
inline constexpr std::size_t kRateTablePcRows = 7;
inline constexpr std::size_t kRateTablePcRowItems = 12;

std::filesystem::path RateTablePath(const AppFolder& app, const MeetingId& meeting);
std::filesystem::path RateTablePcPath(const AppFolder& app, const MeetingId& meeting);

// The date line of a meeting, CP932, CR LF, with the venue name (nullopt: none in the code table):
//   "<YYYY>年","<MM>月","<DD>日","<meeting>回",<venue>,"<day>日目"
std::string MeetingDateLine(const MeetingId& meeting, const std::optional<std::string>& venue);

// The contents of the two tables from the present rates (CP932, CR LF).
std::string RateTableContent(const RunState& state, const MeetingId& meeting);
std::string RateTablePcContent(const RunState& state, const MeetingId& meeting);

// Rewrites both tables of the meeting. Throws std::runtime_error naming the file when one cannot
// be written.
void WriteRateTables(RunState& state, const MeetingId& meeting);

// The whole end of one race: the writers, each abandoned alone when it throws; in results mode
// then the rates and the tables. Failures go into the report; nothing throws. The refusals of a
// race whose meeting day is not digits (NoMeetingDay) are no failures: the race loop names it.
void FinishRace(RunState& state, const RaceInHand& race, const RaceWriterSet& writers, RaceWritersReport& report);

}  // namespace gf
