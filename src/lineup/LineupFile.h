#pragma once
// The line-up file and the hit summary of a meeting day, one race per call of WriteLineupFile:
//   TEKICHU/<MeetingId>lup.txt      prediction mode
//   TEKICHU/<MeetingId>lupRCM.txt   results mode, with the hit lines and payout lines
//   TEKICHU/<MeetingId>tekichu.txt  results mode: four rows of hit records per race
// Tagged item lines, every item a quoted text except an item with no value (a venue missing from
// the code table, a popularity no hit check has set), which is nothing between its commas. The
// item count of every line kind is in LineupItemCounts.h.
#include "common/AppFolder.h"
#include "common/Keys.h"
#include "run/RaceInHand.h"
#include "run/RunState.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

namespace gf {

// Fills the WriteLineupFile slot.
void AddLineupWriters(RaceWriterSet& writers);

std::filesystem::path LineupFilePath(const AppFolder& app, const MeetingId& meeting, bool results);
std::filesystem::path HitSummaryFilePath(const AppFolder& app, const MeetingId& meeting);

// Day header lines of the tagged line files, from the race's meeting and the venue name
// (nullopt: none in the code table):
//   "DY","1","<YYYYMMDD>"
//   "PL","1","<meeting>",<venue>,"<day>","11"
std::string DayDateLine(const MeetingId& meeting);
std::string DayPlaceLine(const MeetingId& meeting, const std::optional<std::string>& venue);

// The race's lines before the predicted order: RC, RR and one HS line per runner in
// predicted-rank order, in the mode of ResultsFinal.
std::string LineupRaceLines(const RunState& state, const RaceInHand& race);
// KK "1".."5" and KS "1".."3" of a payout record (KS "3" only when the first trifecta
// combination is not zero).
std::string LineupPayoutLines(std::string_view payoutRecord);
// The race's four hit summary rows from HitRecords.
std::string HitSummaryRows(const RunState& state, const RaceInHand& race);

// Appends the race to the day's line-up file (and hit summary in results mode), the day's files
// started the first time the run meets them; in results mode with the race's own payout record
// runs the hit check (HitRecords, DayCounters). Throws when the race cannot be written; lines
// made before the failure stay in the files and both files are closed.
void WriteLineupFile(RunState& state, const RaceInHand& race);

// The line builders the short summary and formation files share: the RC line, the RR line, the HS
// lines in predicted-rank order (all as in LineupRaceLines) and the age item of a runner line.
// The RR line's captions of the horse's first four columns (`lead`) and of the two results-mode
// columns after them (`resultsLead`) are the caller's.
std::string LineupRaceHeadingLine(const RaceInHand& race);
std::string LineupColumnHeadingLine(const RunState& state, const RaceInHand& race,
                                    std::initializer_list<const char*> lead,
                                    std::initializer_list<const char*> resultsLead);
std::string LineupRunnerLines(const RunState& state);
std::string RunnerAgeText(const std::string& age);

}  // namespace gf
