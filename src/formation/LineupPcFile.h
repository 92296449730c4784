#pragma once
// The formation line-up file and the formation hit summary of a meeting day, one race per call
// of WriteLineupPcFile:
//   TEKICHU/<MeetingId>lupPC.txt       prediction mode
//   TEKICHU/<MeetingId>lupRCMPC.txt    results mode
//   TEKICHU/<MeetingId>tekichuPC.txt   results mode: per checked race its ticket counts, hits
//                                      and payouts of the eleven plans
// The line-up file holds per race RC, RR, one HS line per runner in predicted-rank order and the
// fifteen formation lines; DY and PL head the day. Every item is a quoted text except the ticket
// counts of the hit summary (bare numbers) and a venue the code table lacks (nothing between the
// commas). Item counts per line kind: FormationItemCounts.h.
#include "common/AppFolder.h"
#include "common/Keys.h"
#include "run/RaceInHand.h"
#include "run/RunState.h"

#include <filesystem>
#include <string>

namespace gf {

std::filesystem::path LineupPcFilePath(const AppFolder& app, const MeetingId& meeting, bool results);
std::filesystem::path HitSummaryPcFilePath(const AppFolder& app, const MeetingId& meeting);

// RC (the header row's columns 1 to 11 as they stand, and in results mode one empty item), RR and
// the HS lines in predicted-rank order, in the mode of ResultsFinal.
std::string LineupPcRaceLines(const RunState& state, const RaceInHand& race);

// The hit summary's heading line, and a checked race's three lines from PcHitColumns: ticket
// counts, hit combinations, payouts.
std::string HitSummaryPcHeading();
std::string HitSummaryPcRaceLines(const RunState& state, const RaceInHand& race);

// Appends the race to the day's formation line-up file, the day's files started the first time
// the run meets them. In results mode with the race's own payout record it runs the formation hit
// check (PcHitColumns) and appends the race's three summary lines. Throws when the race cannot be
// written; lines made before the failure stay in the files and both files are closed.
void WriteLineupPcFile(RunState& state, const RaceInHand& race);

}  // namespace gf
