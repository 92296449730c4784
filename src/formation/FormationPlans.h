#pragma once
// The fixed betting plans built from a race's predicted order: a win and a place ticket on the
// horses predicted 1st and 2nd, a quinella formation and box, an exacta formation, a trio box
// and three trifecta formations keyed on the predicted ranks 1-2, 2-3 and 1-3. How far a leg
// reaches depends on the field size (RegisteredCount of slot 0) and, in fields of eight or
// more, on the race's SD value (the spread in column 10 of its header row): 30 or less widens
// the legs by one rank.
//
// The formation line-up file lists the legs (WriteLineupPcFormations); in results mode the
// formation hit check judges the plans against the finishing codes and the payouts and keeps
// the day's totals in PcHitColumns (CheckLineupPcHits).
#include "run/RaceInHand.h"
#include "run/RunState.h"

#include <array>
#include <cstdint>
#include <string>

namespace gf {

// The last predicted rank of each leg.
struct FormationLegs {
    int quinella = 0;  // second leg of the quinella formation, "UF2" (first leg: ranks 1-3)
    int box = 0;       // the quinella box "UBX" and the trio box "SBX"
    int partners = 0;  // partners of the trifecta formations ("S1A" from rank 3, "S2A"/"S3A" from 4)
    int exacta = 0;    // second leg of the exacta formation as judged; shorter than "UF2" in fields of 6 and 7

    friend bool operator==(const FormationLegs&, const FormationLegs&) = default;
};

// The legs for a field size and an SD value (both as read with Val). Fields of 1 to 4 take the
// legs of a field of 4; 5, 6, 7 and 8 have their own; any other size (0, a blank count, 9 and
// more) takes the standard legs at an SD value above 30 and the wide legs at 30 or less.
FormationLegs FormationLegsOf(double fieldSize, double sd);

// The field size: Val of the race's RegisteredCount (a blank count is 0).
double FormationFieldSize(const RaceInHand& race);
// The SD value: Val of column 10 of the race's header row. Throws std::out_of_range when the
// race has no header row.
double FormationSpreadValue(const RaceInHand& race);
// The legs of the race in hand.
FormationLegs RaceFormationLegs(const RaceInHand& race);

// The seven multi-ticket plans, QuinellaF to Trifecta13: how many tickets each buys with
// these legs.
inline constexpr std::size_t kMultiTicketColumns = 7;
std::array<int16_t, kMultiTicketColumns> FormationTicketCounts(const FormationLegs& legs);

// Appends the fifteen formation lines of the race ("TF1" ... "SBX") to `out`. Only ranks the
// predicted order holds are listed, so in a small field a line may be its tag alone. Throws
// when a listed horse number is not a number.
void WriteLineupPcFormations(const RunState& state, const RaceInHand& race, std::string& out);

// The finishing code of the horse at predicted position k ("01".."05" or "**"); a position the
// predicted order does not hold counts as "**". Throws when the horse number is not a number
// or lies outside 0..18.
std::string FinishCodeAtRank(const RunState& state, int k);

// Whether the plan of `column` hit, judged from the finishing codes alone (the payouts are not
// looked at). Win and place columns have no finishing-code rule and give false.
bool FormationPlanHits(const RunState& state, const FormationLegs& legs, PcColumn column);

// The formation hit check of the race in hand. Preconditions: results mode and the race's own
// payout record. Clears HitCombo and Payout of the eleven columns, sets the
// seven TicketCounts and adds the race's hits, payouts and tickets to the day totals. The check
// is all or nothing: when a hit's payout is no number it throws and PcHitColumns stay as they were.
void CheckLineupPcHits(RunState& state, const RaceInHand& race);

}  // namespace gf
