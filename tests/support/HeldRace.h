#pragma once
// The race in hand of a writer test, its records owned by the test.
#include "run/RaceInHand.h"
#include "run/RunState.h"

#include <optional>
#include <string>

namespace gf::test {

// The race in hand with its records owned: it becomes the RaceInHand the loop would hand over
// (its runners the one record `runner`), made anew at each use, so a change to a record shows.
struct HeldRace {
    std::string runner;                   // the last runner record
    std::string payout;                   // the payout record read for the race
    std::optional<RaceHeaderRow> header;  // its row of the race list

    // Throws std::invalid_argument as the race loop's check does.
    RaceInHand Race() const;
    operator RaceInHand() const { return Race(); }
};
// A held race with the state's header row CurrentRaceRow (as it stands now), if it has one.
HeldRace HoldRace(const RunState& state, std::string runner, std::string payout = {});

}  // namespace gf::test
