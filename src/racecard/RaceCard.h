#pragma once
// The race card of a meeting day: SHUTSUBAHYO/<MeetingId>mmk.txt while the week is at the card
// stage, SHUTSUBAHYO/<MeetingId>mmkRCM.txt once its results are final. Quoted-item text (every
// item quoted, numbers too), CP932, CR LF. Nobody reads it back.
//
//   DY, PL                     once, at the top of the day's file
//   RC                         per race: the race header row
//   K1 K2 K3                   pair tickets 1-6, 7-12, 13-18 (main, second, outsider line)
//   KK KS AT... CM...          results mode, when the payout record is this race's: payouts, the
//                              tickets that hit, the trio tickets that hit the trifecta
//   HS                         one per runner, in horse-number order
//   S1 S2 S3                   trio tickets 1-7, 8-14, 15-21
//
// The writer also leaves the race's trio tickets of its last trio line in TrioLineSlots, which
// the prediction page prints as its seven trio bets.
#include "common/AppFolder.h"
#include "common/Keys.h"
#include "run/RaceInHand.h"
#include "run/RunState.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace gf {

// Fills the race card slot of the writer set.
void AddRaceCardWriters(RaceWriterSet& writers);

std::filesystem::path RaceCardPath(const AppFolder& app, const MeetingId& meeting, bool results);

// The DY and PL lines that start a day's file.
std::string RaceCardDayHeader(const RunState& state, const RaceInHand& race);

// The trio tickets of the race's last trio line that carries tickets, slots 1..7 (slot 0
// unused): tickets 15-21 for seven runners or more, 8-14 for "06", 1-7 for "05" and below.
// A slot whose ticket the race does not have is "".
std::array<std::string, 8> RaceCardTrioLineSlots(const RunState& state, const RaceInHand& race);

// The lines of the race in hand, RC to S3 (the results block when the state's mode and the
// race's payout record ask for it). Throws when a ticket or payout field is not a number.
std::string RaceCardRaceLines(const RunState& state, const RaceInHand& race);

// Appends the CM lines of the trifecta of the race's payout record to `card`: one per hit of trio tickets 1-21 in any
// of the six orders of a ticket, or one line with the result and its payout when no ticket of
// the whole list hits. Nothing when the first trifecta entry is "000000". Returns the hit flag:
// true when any ticket, 22 and later included, hit any used entry. Throws (having appended the
// lines before it) when a field it formats is not a number.
bool WriteRaceCardTrifectaHitLines(std::string& card, const RunState& state, std::string_view payoutRecord);

// The writer: clears TrioLineSlots, sets TrioLineSlots, then adds the race to
// its day's file. The whole race is made before the file is touched, so a race that fails leaves
// nothing of itself in the file. The day's file is created anew (with DY and PL) the first time
// the run meets it and appended to afterwards.
void WriteRaceCardFile(RunState& state, const RaceInHand& race);

}  // namespace gf
