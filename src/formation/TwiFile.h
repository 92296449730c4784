#pragma once
// The short summary file of a meeting day, one race per call of WriteTwiFile:
//   TEKICHU/<MeetingId>twi.txt      prediction mode
//   TEKICHU/<MeetingId>twiRCM.txt   results mode
// DY and PL head the day; per race RC, RR and one HS line per runner in predicted-rank order, the
// same lines as the line-up file's except the longer headings of RR; in results mode with the
// race's own payout record then an AT line for every bought ticket that hit, naming the bet type,
// and the KK and KS payout lines. Nothing in the system reads the file back.
#include "common/AppFolder.h"
#include "common/Keys.h"
#include "run/RaceInHand.h"
#include "run/RunState.h"

#include <filesystem>
#include <string>

namespace gf {

std::filesystem::path TwiFilePath(const AppFolder& app, const MeetingId& meeting, bool results);

// The hit lines (results mode, on the race's own payout record): resets HitRecords,
// then runs the ticket hit check's passes and appends an AT line for every bought ticket that
// hit, with the bet name ("馬連", "ワイド", "馬単", "3連複", "3連単") as item 3. Every bought wide
// hit gets its line. Touches no counter.
void WriteTwiHitLines(RunState& state, std::string_view payoutRecord, std::string& out);

// Appends the race to the day's short summary file, started the first time the run meets it.
// Throws when the race cannot be written; lines made before the failure stay and the file is
// closed.
void WriteTwiFile(RunState& state, const RaceInHand& race);

}  // namespace gf
