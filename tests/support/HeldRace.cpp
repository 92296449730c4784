/*
 * Copies the current race's header row out of the state, so later conversions to RaceInHand rest
 * on owned records only.
 */
#include "support/HeldRace.h"

#include <utility>

namespace gf::test {

RaceInHand HeldRace::Race() const { return MakeRaceInHand({runner}, header ? &*header : nullptr, payout); }

HeldRace HoldRace(const RunState& state, std::string runner, std::string payout) {
    HeldRace held{std::move(runner), std::move(payout), std::nullopt};
    const auto row = static_cast<std::size_t>(state.race.CurrentRaceRow);
    // A negative row wraps to a huge index in the cast and fails the upper bound, so like row 0 it
    // leaves no header.
    if (row >= 1 && row < state.race.RaceHeaderTable.size()) held.header = state.race.RaceHeaderTable[row];
    return held;
}

}  // namespace gf::test
