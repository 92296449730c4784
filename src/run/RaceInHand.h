#pragma once
// The race in hand: the race the per-race writers write, as the race loop hands it to them once
// the race is ranked. Its parts are views into what the loop holds for the race, valid for the
// writers' call.
#include "common/Keys.h"
#include "run/RunState.h"

#include <string_view>
#include <vector>

namespace gf {

struct RaceInHand {
    // The id its runner records carry (the last one's, as the file ends it), checked: 16 digits.
    RaceId Id;
    // Its row of the race list; nullptr when the list has none.
    const RaceHeaderRow* Header = nullptr;
    // Its runner records in the order of its runner file; never empty.
    std::vector<std::string_view> Runners;
    // The payout record read for its row. In card mode it may be another race's, or empty:
    // PayoutIsOwn says whether it is this race's.
    std::string_view Payout;

    RaceKey Key() const;
    MeetingId Meeting() const;
    // Its header row; std::out_of_range when the list has none.
    const RaceHeaderRow& HeaderRow() const;
    // A race-level field of the runner records (RegisteredCount, TrackCode), as the last runner
    // holds it: the bytes as they stand.
    std::string_view RunnerField(std::string_view field) const;
    // True when the payout record's RaceKey is this race's.
    bool PayoutIsOwn() const;
};

// The race of `runners`. Throws std::invalid_argument when there are none or the last one's
// RaceId is not 16 digits.
RaceInHand MakeRaceInHand(std::vector<std::string_view> runners, const RaceHeaderRow* header, std::string_view payout);

}  // namespace gf
